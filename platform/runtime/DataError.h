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

    static std::string Format(const std::string& file, const std::string& jsonPath,
                              const std::string& reason) {
        return file + ": at " + (jsonPath.empty() ? std::string("/") : jsonPath) + ": " + reason;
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
