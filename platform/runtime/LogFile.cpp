#include "platform/runtime/LogFile.h"

#include <cstdlib>
#include <string>

namespace trainsim {

namespace {

std::filesystem::path Aside(const std::filesystem::path& file, int index) {
    return file.string() + "." + std::to_string(index);
}

}  // namespace

std::filesystem::path LogFile::DefaultPath() {
    std::filesystem::path folder;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/') {
        folder = std::filesystem::path(xdg) / "trainsim";
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        folder = std::filesystem::path(home) / ".local" / "state" / "trainsim";
    } else {
        folder = std::filesystem::current_path() / "trainsim-state";
    }
    return folder / "trainsim.log";
}

LogFile::LogFile(Options options) : options_(std::move(options)) {
    std::error_code ec;
    std::filesystem::create_directories(options_.file.parent_path(), ec);
    const std::uintmax_t size = std::filesystem::file_size(options_.file, ec);
    size_ = ec ? 0 : size;
    out_.open(options_.file, std::ios::app | std::ios::binary);
}

void LogFile::Write(std::string_view line) {
    const std::uintmax_t bytes = line.size() + 1;
    if (size_ > 0 && size_ + bytes > options_.maxBytes) {
        Rotate();
    }
    if (!out_.is_open()) {
        return;
    }
    out_ << line << '\n';
    out_.flush();  // a crash right after must not lose the line
    size_ += bytes;
}

void LogFile::Rotate() {
    out_.close();
    std::error_code ec;
    std::filesystem::remove(Aside(options_.file, options_.keep), ec);
    for (int index = options_.keep - 1; index >= 1; --index) {
        std::filesystem::rename(Aside(options_.file, index), Aside(options_.file, index + 1), ec);
    }
    if (options_.keep > 0) {
        std::filesystem::rename(options_.file, Aside(options_.file, 1), ec);
    }
    out_.clear();
    out_.open(options_.file, std::ios::trunc | std::ios::binary);
    size_ = 0;
}

Log::Sink LogFile::SinkFor(std::shared_ptr<LogFile> file) {
    return [file = std::move(file)](LogLevel level, const std::string& text) {
        file->Write(std::string(LogLevelName(level)) + ": " + text);
    };
}

}  // namespace trainsim
