// Requesters, message boxes and the shell. All go through one handler so that
// tests can answer them; the default handler shows the toolkit's dialogs.
#pragma once

#include <string>
#include <vector>

// The caption of every message box.
void SetAppTitle(const std::string& title);
const std::string& AppTitle();

// filter: "description:ext,ext" groups separated by ";". save 0 opens an
// existing file, 1 asks before replacing one. The empty text when cancelled.
std::string RequestFile(const std::string& title, const std::string& filter, int save,
                        const std::string& initialPath);
void Notify(const std::string& text, int serious);
int Confirm(const std::string& text, int serious);  // 1 for OK, else 0
// Opens a local file with the desktop's default viewer, without waiting.
void OpenURL(const std::string& path);

class DialogHandler {
 public:
  virtual ~DialogHandler() = default;
  virtual std::string RequestFile(const std::string& title, const std::string& filter,
                                  int save, const std::string& initialPath) = 0;
  virtual void Notify(const std::string& caption, const std::string& text) = 0;
  virtual int Confirm(const std::string& caption, const std::string& text) = 0;
  virtual void OpenURL(const std::string& absolutePath) = 0;
};

// Replaces the handler (nullptr restores the toolkit's dialogs).
void SetDialogHandler(DialogHandler* handler);

// One group of a requester's filter: the description as the user sees it and
// the extensions without dots.
struct FileFilter {
  std::string description;
  std::vector<std::string> extensions;
};
std::vector<FileFilter> ParseFileFilter(const std::string& filter);
