#!/usr/bin/env python3
"""Computes the HS256 token table that tests/online/JWTServiceTest.cpp reads.

Independent of the app's code: only the standard library's hmac, hashlib,
base64 and json. Run it from this folder to regenerate token_vectors.json.
"""
import base64
import hashlib
import hmac
import json


def b64url(data: bytes) -> str:
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode("ascii")


def sign(payload_text: str, secret: str, header: str = '{"typ":"JWT","alg":"HS256"}') -> str:
    signing_input = b64url(header.encode("utf-8")) + "." + b64url(payload_text.encode("utf-8"))
    mac = hmac.new(secret.encode("utf-8"), signing_input.encode("ascii"), hashlib.sha256).digest()
    return signing_input + "." + b64url(mac)


HEX128 = "0123456789abcdef" * 8
CASES = [
    ("short payload, short key", '{"a":1}', "k"),
    ("claims of a request", '{"device_token":"d1","game_id":7,"bundle_id":"com.lumo.letters","cms_version":2}', "secret-passphrase"),
    ("128 hex digits used as text", '{"device_token":"abc","jwt_passphrase":"' + "f" * 128 + '"}', HEX128),
    ("payload length 1 mod 3", '{"x":"12"}', "key"),
    ("payload length 2 mod 3", '{"x":"123"}', "key"),
    ("unicode payload", '{"name":"שלום","emoji":"\u2603"}', "ключ"),
    ("key longer than a block", '{"n":null,"t":true,"f":1.5}', "K" * 100),
]

vectors = [{"name": n, "payload": p, "secret": s, "token": sign(p, s)} for n, p, s in CASES]

good = sign('{"user":"u1","admin":false}', "right-key")
head, body, sig = good.split(".")
refused = [
    {"name": "signed with an empty key", "token": sign('{"user":"u1"}', ""), "secret": "right-key"},
    {"name": "alg none, no signature", "token": b64url(b'{"typ":"JWT","alg":"none"}') + "." + body + ".", "secret": "right-key"},
    {"name": "changed payload", "token": head + "." + b64url(b'{"user":"u1","admin":true}') + "." + sig, "secret": "right-key"},
    {"name": "truncated signature", "token": head + "." + body + "." + sig[:-4], "secret": "right-key"},
    {"name": "other key", "token": good, "secret": "wrong-key"},
    {"name": "two parts", "token": head + "." + body, "secret": "right-key"},
    {"name": "payload not base64url", "token": head + ".a*b." + sig, "secret": "right-key"},
    {"name": "payload length 1 mod 4", "token": head + ".abcde." + sig, "secret": "right-key"},
]

with open("token_vectors.json", "w", encoding="utf-8") as f:
    json.dump({"valid": vectors, "refused": refused}, f, ensure_ascii=False, indent=1)
    f.write("\n")
