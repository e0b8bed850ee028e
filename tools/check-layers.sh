#!/bin/sh
# Fails when a file under src/ includes a folder that is not below its own in the
# layering: engine <- android, paint <- core <- presentation <- online <- library
# <- promotions, parents <- game <- app (android and paint only engine; folders on
# one level never include each other). Inside src/engine its own folders keep an
# order too (see engine_levels below): render knows nothing of ui or input, the
# scene renderer stands above ui, and the engine's start above everything.
# Usage: tools/check-layers.sh [SRC_DIR]
set -eu
SRC=${1:-$(dirname "$0")/../src}

allowed() { # folder -> the folders it may include
  case $1 in
    engine) echo "engine" ;;
    android) echo "engine android" ;;
    paint) echo "engine paint" ;;
    core) echo "engine android paint core" ;;
    presentation) echo "engine android paint core presentation" ;;
    online) echo "engine android paint core presentation online" ;;
    library) echo "engine android paint core presentation online library" ;;
    promotions) echo "engine android paint core presentation online library promotions" ;;
    parents) echo "engine android paint core presentation online library parents" ;;
    game) echo "engine android paint core presentation online library promotions parents game" ;;
    app) echo "engine android paint core presentation online library promotions parents game app" ;;
    *) echo "" ;;
  esac
}

# The folders of src/engine from the bottom up, one level a line: a folder
# includes its own level's folder and every folder on the lines above.
engine_levels='util math
resources
core
prefs http audio tween physics render input
ui
animation video scene window
skeletal webview
start'

engine_allowed() { # engine folder -> the engine folders it may include
  below=""
  found=""
  while IFS= read -r level; do
    for f in $level; do [ "$f" = "$1" ] && found=1; done
    if [ -n "$found" ]; then echo "$below $1"; return; fi
    below="$below $level"
  done <<EOT
$engine_levels
EOT
  echo ""
}

bad=0
# Reports each include under DIR of a folder of ROOT, written PREFIX<folder>/...,
# whose folder is not in OK: check DIR ROOT PREFIX OK WHO.
check() {
  out=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$3[A-Za-z_]+/" "$1" \
          --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inc' --include='*.inl' || true)
  [ -n "$out" ] || return 0
  while IFS= read -r line; do
    target=$(printf '%s\n' "$line" | sed -E "s#^[^:]*:[0-9]+:[[:space:]]*\#[[:space:]]*include[[:space:]]*\"$3([A-Za-z_]+)/.*#\\1#")
    [ -d "$2/$target" ] || continue
    case " $4 " in
      *" $target "*) ;;
      *) echo "check-layers: ${line#"$SRC"/} -- $5 may not include src/$3$target"; bad=1 ;;
    esac
  done <<EOT
$out
EOT
}

# Checks the includes of every folder of PARENT against ALLOWED (a function):
# check_folders PARENT PREFIX ALLOWED ORDER (PREFIX: how an include names PARENT).
check_folders() {
  for dir in "$1"/*/; do
    [ -d "$dir" ] || continue
    folder=$(basename "$dir")
    ok=$($3 "$folder")
    if [ -z "$ok" ]; then
      echo "check-layers: src/$2$folder has no place in $4 (add it to tools/check-layers.sh)"
      bad=1; continue
    fi
    check "$dir" "$1" "$2" "$ok" "src/$2$folder"
  done
}

check_folders "$SRC" "" allowed "the layering"
if [ -d "$SRC/engine" ]; then
  for file in "$SRC"/engine/*; do
    [ -f "$file" ] || continue
    echo "check-layers: ${file#"$SRC"/} is in no folder of the engine (its order is by folder)"
    bad=1
  done
  check_folders "$SRC/engine" "engine/" engine_allowed "the engine's order"
fi
[ $bad -eq 0 ] && echo "check-layers: every include points down"
exit $bad
