#pragma once
// Answers of a hostile server for cpp-httplib handlers: a body of `bytes`
// bytes made as it is sent (the server holds none of it), with or without a
// Content-Length. The sending stops when the client hangs up.
#include <httplib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace HostileAnswers {

inline constexpr int64_t HOSTILE_BYTES = int64_t(300) << 20;

inline void Endless(httplib::Response& res, int64_t bytes = HOSTILE_BYTES, bool withLength = false) {
    auto chunk = std::make_shared<std::string>(64 * 1024, '\x89');
    auto provide = [chunk, bytes](size_t offset, httplib::DataSink& sink) {
        if (static_cast<int64_t>(offset) >= bytes) {
            sink.done();
            return true;
        }
        const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(chunk->size()), bytes - static_cast<int64_t>(offset)));
        return sink.write(chunk->data(), n);
    };
    if (withLength)
        res.set_content_provider(static_cast<size_t>(bytes), "image/png",
                                 [provide](size_t offset, size_t, httplib::DataSink& sink) { return provide(offset, sink); });
    else
        res.set_chunked_content_provider("image/png", provide);
}

}  // namespace HostileAnswers
