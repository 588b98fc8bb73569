// A fresh program for each test, in a temporary folder of its own, with a
// scripted user; failures the user recorded fail the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "driver/made_files.h"
#include "driver/scripted_user.h"
#include "frontend/main_window.h"
#include "frontend/tileset_window.h"

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "pc-frontend-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = std::filesystem::canonical(pattern);
    user_ = std::make_unique<ScriptedUser>(StartFolder());
  }

  void TearDown() override {
    if (user_) {
      for (const std::string& failure : user_->TakeFailures()) ADD_FAILURE() << failure;
    }
    user_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The folder the program runs in; the temporary folder unless a test says.
  virtual std::filesystem::path StartFolder() { return folder_; }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  std::string MakeImage(const std::string& name, int width, int height) {
    std::string error;
    EXPECT_TRUE(WriteImageFile(PathOf(name), width, height, 1, 1, {0x808080}, error)) << error;
    return PathOf(name);
  }

  // A tileset of `tiles` square tiles through the tileset window.
  void LoadTileset(int tiles) {
    const std::string path = MakeImage("tiles" + std::to_string(tiles) + ".png", 16 * tiles, 16);
    user().Click(UseTileSet);
    user().AnswerRequester(path);
    user().Click(LTW_SearchTilesetPath);
    user().Click(LTW_Save);
  }

  ScriptedUser& user() { return *user_; }

  std::filesystem::path folder_;
  std::unique_ptr<ScriptedUser> user_;
};
