// The real program for the load benchmarks: started in a temporary folder of
// its own on the offscreen platform and driven by a scripted user, so that a
// load is measured as a user makes it, through the windows, until the list
// shows its rows.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "driver/scripted_user.h"
#include "driver/screen.h"
#include "frontend/main_window.h"
#include "frontend/rules_view.h"
#include "frontend/tileset_window.h"

class BenchProgram {
 public:
  BenchProgram() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string pattern = (std::filesystem::temp_directory_path() / "pc-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    user_ = std::make_unique<ScriptedUser>(folder_);
  }
  ~BenchProgram() {
    user_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  ScriptedUser& user() { return *user_; }
  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  // Opens the tileset window, chooses the file and, unless `tileSide` is 0,
  // types that tile width and height; the next click on LTW_Save loads it.
  void PrepareTileset(const std::string& path, int tileSide) {
    user().Click(UseTileSet);
    user().AnswerRequester(path);
    user().Click(LTW_SearchTilesetPath);
    if (tileSide == 0) return;
    user().Click(LTW_TakeThisHeight);
    user().Type(LTW_ThisWidth, std::to_string(tileSide));
    user().Type(LTW_ThisHeight, std::to_string(tileSide));
  }

  // True when the list, as the user now sees it, shows `rows` rows and the
  // user met nothing unexpected; otherwise the benchmark stops with the reason.
  bool Shows(benchmark::State& state, int rows) {
    benchmark::DoNotOptimize(ShownColumnWidth(reglement, 0));
    if (ShownRows(reglement) != rows) {
      state.SkipWithError("the list shows another number of rows");
      return false;
    }
    if (!user().TakeFailures().empty()) {
      state.SkipWithError("the scripted user met something unexpected");
      return false;
    }
    return true;
  }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<ScriptedUser> user_;
};
