// The error bad data raises: it names the file, the JSON path and the reason.
#pragma once

#include <stdexcept>
#include <string>

namespace trainsim {

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string jsonPath, std::string reason)
        : std::runtime_error(Format(file, jsonPath, reason)),
          file_(std::move(file)),
          jsonPath_(std::move(jsonPath)),
          reason_(std::move(reason)) {}

    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return jsonPath_; }
    const std::string& reason() const { return reason_; }

    // One line whatever the data holds: a key with a line break in it must not start a line of
    // its own in the log, where it would read as another message.
    static std::string Format(const std::string& file, const std::string& jsonPath,
                              const std::string& reason) {
        return OneLine(file + ": at " + (jsonPath.empty() ? std::string("/") : jsonPath) + ": " +
                       reason);
    }
    static std::string OneLine(const std::string& text) {
        static constexpr char kHex[] = "0123456789abcdef";
        std::string out;
        out.reserve(text.size());
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '\n') {
                out += "\\n";
            } else if (c == '\t') {
                out += "\\t";
            } else if (byte < 0x20 || byte == 0x7f) {
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xf];
            } else {
                out += c;
            }
        }
        return out;
    }

private:
    std::string file_;
    std::string jsonPath_;
    std::string reason_;
};

// A field or value that does not fit, before the loader knows the file; it adds the rest.
class FieldError : public std::runtime_error {
public:
    explicit FieldError(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace trainsim
