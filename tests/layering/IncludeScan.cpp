/*
 * Walks the folders of the given layers, reads each source file as plain text and reports the
 * includes that lead to a layer the file's own layer does not list. Files are gathered and sorted
 * first; then each line is parsed, its target is resolved to a top-level folder, and that folder
 * is checked against the list. No preprocessor runs, so includes inside inactive #if branches or
 * on a '#' line within a block comment count too.
 */
#include "tests/layering/IncludeScan.h"

#include <algorithm>
#include <fstream>
#include <optional>

namespace trainsim::layering {

namespace {

namespace fs = std::filesystem;

// The comparison is exact and case-sensitive, so "A.CPP" is skipped, as is any extension missing
// from the list.
bool IsSource(const fs::path& file) {
    static const std::vector<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    return std::find(kExtensions.begin(), kExtensions.end(), file.extension().string()) !=
           kExtensions.end();
}

// The quoting is kept because it decides how the target is looked up and which marks the report
// prints.
struct Include {
    std::string target;
    bool quoted = false;
};

// `#include "x"` or `#include <x>`, with any spaces a preprocessor accepts; a line that is
// commented out does not start with '#' and so is no include.
std::optional<Include> ParseInclude(std::string_view line) {
    // Shortens the caller's `line` itself, so each step continues where the last one stopped. It
    // runs before '#', after it and after the word, which lets `  #  include "x"` through.
    const auto skipSpaces = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
    };
    skipSpaces();
    if (!line.starts_with('#')) {
        return std::nullopt;
    }
    line.remove_prefix(1);
    skipSpaces();
    if (!line.starts_with("include")) {
        return std::nullopt;
    }
    line.remove_prefix(std::string_view("include").size());
    skipSpaces();
    // Also turns away words that merely begin with "include", such as include_next, since what
    // follows is no opening mark.
    if (line.empty() || (line.front() != '"' && line.front() != '<')) {
        return std::nullopt;
    }
    const char close = line.front() == '"' ? '"' : '>';
    // The search starts behind the opening mark, which for quotes is the same character. In
    // "a/B.h" with its quotes the closing one is at 6, so five characters from 1 give a/B.h.
    const auto end = line.find(close, 1);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return Include{std::string(line.substr(1, end - 1)), close == '"'};
}

// The top-level folder an include lands in. A quoted include is looked up beside its file
// first, as the compiler does, so a file of the same folder stays in the includer's folder;
// one that climbs ("../core/X.h") is read from there whether or not the file is present.
std::string LandsIn(const fs::path& root, const fs::path& file, const Include& include) {
    fs::path reached = include.target;
    if (include.quoted) {
        const fs::path beside = (file.parent_path() / include.target).lexically_normal();
        const bool relative = include.target.starts_with("./") || include.target.starts_with("../");
        // Passing an error code makes a failed lookup count as "not there" instead of throwing.
        std::error_code ec;
        if (relative || fs::exists(beside, ec)) {
            reached = beside.lexically_relative(root);
        }
    }
    // A target that climbs out of the root gets an empty name, which matches no named layer and so
    // is ignored.
    if (reached.empty() || reached.begin()->string() == "..") {
        return {};
    }
    return reached.begin()->string();
}

// Points into the caller's vector, or is null when the folder is not a layer.
const Layer* LayerOf(const std::vector<Layer>& layers, std::string_view folder) {
    const auto it = std::find_if(layers.begin(), layers.end(),
                                 [folder](const Layer& l) { return l.folder == folder; });
    return it == layers.end() ? nullptr : &*it;
}

std::string Allowed(const Layer& layer) {
    std::string text;
    for (const std::string_view folder : layer.mayInclude) {
        text += (text.empty() ? "" : ", ") + std::string(folder);
    }
    return text;
}

}  // namespace

std::vector<std::string> FindLayeringBreaches(const fs::path& root,
                                              const std::vector<Layer>& layers) {
    const fs::path top = root.lexically_normal();
    std::vector<fs::path> files;
    for (const Layer& layer : layers) {
        // A missing layer is passed over in silence, so callers may hand in a partial tree.
        if (!fs::is_directory(top / layer.folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(top / layer.folder)) {
            if (entry.is_regular_file() && IsSource(entry.path())) {
                files.push_back(entry.path().lexically_normal());
            }
        }
    }
    // Directory iteration has no fixed order; sorting makes the report the same on every run.
    std::sort(files.begin(), files.end());

    std::vector<std::string> breaches;
    for (const fs::path& file : files) {
        const fs::path relative = file.lexically_relative(top);
        // Dereferenced unchecked, which holds as long as each layer's folder is a single path
        // component that finds its layer again.
        const Layer& layer = *LayerOf(layers, relative.begin()->string());
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            const auto include = ParseInclude(line);
            if (!include) {
                continue;
            }
            const std::string folder = LandsIn(top, file, *include);
            if (!LayerOf(layers, folder)) {
                continue;
            }
            // A layer has no implied right to its own folder: it has to be in its own list.
            if (std::find(layer.mayInclude.begin(), layer.mayInclude.end(), folder) ==
                layer.mayInclude.end()) {
                const char open = include->quoted ? '"' : '<';
                const char close = include->quoted ? '"' : '>';
                breaches.push_back(relative.generic_string() + ":" + std::to_string(number) +
                                   ": #include " + open + include->target + close + ": " +
                                   std::string(layer.folder) + " may include only " +
                                   Allowed(layer));
            }
        }
    }
    return breaches;
}

}  // namespace trainsim::layering
