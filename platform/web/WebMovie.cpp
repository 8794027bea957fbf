// The page's movie element: made from the file's bytes in the page's file system, removed when
// it ends, fails or (if the game allows) is touched.
#include "platform/web/WebMovie.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace trainsim::web {

namespace {

// 1: showing; 0: the file could not be read; -1: the browser plays no movie of this type.
// Module.trainsimMovie is the movie on the page, if any.
EM_JS(int, ShowPageMovie,
      (const char* file, const char* type, const char* background, const char* fit, int controls,
       int cancelOnInput),
      {
          var video = document.createElement("video");
          var kind = UTF8ToString(type);
          if (!kind || !video.canPlayType(kind)) {
              // An extension MovieType does not know arrives as an empty type and ends here too,
              // before the file is read.
              return -1;
          }
          var bytes;
          try {
              bytes = FS.readFile(UTF8ToString(file));
          } catch (error) {
              // Nothing is on the page or in Module yet, so there is nothing to undo.
              return 0;
          }
          var address = URL.createObjectURL(new Blob([bytes]));
          var movie = {video : video, problem : ""};
          var cancel = function() {
              movie.end("");
          };
          movie.end = function(problem) {
              // Several events can end one movie: a touch may cancel it while play() is still
              // pending, and the pause() below then makes that promise reject. The first call
              // clears Module.trainsimMovie, so the later one returns here and cannot overwrite
              // the problem.
              if (Module.trainsimMovie != movie) {
                  return;
              }
              movie.problem = problem;
              Module.trainsimMovie = null;
              // Kept on Module because the movie is gone by the time TakePageMovieProblem asks for
              // it.
              Module.trainsimMovieProblem = problem;
              // Removal needs the same function and capture flag as the adding; it does nothing if
              // cancelOnInput was off.
              window.removeEventListener("pointerdown", cancel, true);
              window.removeEventListener("keydown", cancel, true);
              // Let go of the file before its address goes, so the element stops reading it.
              video.pause();
              video.removeAttribute("src");
              video.load();
              video.remove();
              // The address keeps the file's bytes in memory until it is revoked.
              URL.revokeObjectURL(address);
          };
          video.muted = true;
          video.playsInline = true;
          video.autoplay = true;
          video.controls = controls != 0;
          video.style.cssText = "position:fixed;inset:0;width:100vw;height:100vh;z-index:10;" +
                                "object-fit:" + UTF8ToString(fit) +
                                ";background:" + UTF8ToString(background);
          video.addEventListener(
              "ended", function() { movie.end(""); });
          video.addEventListener(
              "error", function() {
                  movie.end("the browser could not play it (" +
                            (video.error ? video.error.code + " " + video.error.message : "?") +
                            ")");
              });
          if (cancelOnInput) {
              window.addEventListener("pointerdown", cancel, true);
              window.addEventListener("keydown", cancel, true);
          }
          Module.trainsimMovie = movie;
          Module.trainsimMovieProblem = "";
          video.src = address;
          document.body.appendChild(video);
          var started = video.play();
          if (started) {
              // A refusal comes after this function has returned 1, so Play has already succeeded
              // and the reason reaches the game through TakeMovieProblem. Older browsers return no
              // promise from play(), hence the check.
              started.catch(
                  function(error) { movie.end("the page may not start it: " + error.name); });
          }
          return 1;
      });

EM_JS(int, PageMovieShowing, (), { return Module.trainsimMovie ? 1 : 0; });

// Reading clears the problem, so each is reported once. The text is allocated with _malloc, with a
// byte for the terminator, and the caller must free it; null means no problem.
EM_JS(char*, TakePageMovieProblem, (), {
    var problem = Module.trainsimMovieProblem || "";
    Module.trainsimMovieProblem = "";
    if (!problem) {
        return 0;
    }
    var size = lengthBytesUTF8(problem) + 1;
    var text = _malloc(size);
    stringToUTF8(problem, text, size);
    return text;
});

const char* FitOf(MovieOptions::Scaling scaling) {
    switch (scaling) {
        case MovieOptions::Scaling::AspectFill:
            return "cover";
        case MovieOptions::Scaling::Fill:
            return "fill";
        case MovieOptions::Scaling::AspectFit:
            break;
    }
    return "contain";
}

std::string CssColour(const Color& colour) {
    const auto channel = [](float value) {
        return static_cast<int>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    char text[48];
    std::snprintf(text, sizeof text, "rgb(%d,%d,%d)", channel(colour.r), channel(colour.g),
                  channel(colour.b));
    return text;
}

}  // namespace

std::string MovieType(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values. "Intro.MP4"
    // thus matches ".mp4".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".mp4" || extension == ".m4v") {
        return "video/mp4";
    }
    if (extension == ".webm") {
        return "video/webm";
    }
    if (extension == ".ogv") {
        return "video/ogg";
    }
    return "";
}

Result<void> WebMoviePlayer::Play(const std::filesystem::path& path, const MovieOptions& options) {
    std::error_code error;
    // With the error code this overload does not throw; a missing file and a directory both give
    // false.
    if (!std::filesystem::is_regular_file(path, error)) {
        return Failure{"no movie file " + path.string()};
    }
    const std::string type = MovieType(path);
    // The temporary colour string lives until the call returns, and the script copies its
    // arguments out before then.
    const int shown = ShowPageMovie(path.c_str(), type.c_str(),
                                    CssColour(options.background).c_str(), FitOf(options.scaling),
                                    options.showControls ? 1 : 0, options.cancelOnInput ? 1 : 0);
    if (shown < 0) {
        return Failure{"this browser plays no " +
                       (type.empty() ? path.extension().string() : type)};
    }
    if (shown == 0) {
        return Failure{"the page could not read " + path.string()};
    }
    // Success means the element is on the page and was asked to play; a later failure ends the
    // movie and is left for TakeMovieProblem.
    return {};
}

bool MovieShowing() {
    return PageMovieShowing() != 0;
}

std::string TakeMovieProblem() {
    // The script's _malloc is matched by free once the text is copied; unique_ptr skips the free
    // for null.
    const std::unique_ptr<char, decltype(&std::free)> problem(TakePageMovieProblem(), &std::free);
    return problem ? std::string(problem.get()) : std::string();
}

}  // namespace trainsim::web
