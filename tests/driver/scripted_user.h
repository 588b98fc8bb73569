// A scripted user: runs the real program on real Qt widgets, one loop pass at
// a time, and acts on its controls as a person would. Requesters, message
// boxes and the shell reach it instead of the desktop; it answers them from
// what the test queued and records what each one showed. It never blocks.
#pragma once

#include <QPoint>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"

class QLineEdit;
class QWidget;

class ScriptedUser : public DialogHandler {
 public:
  struct RequesterSeen {
    std::string title;
    std::string filter;
    int save = 0;
    std::string initialPath;
  };
  struct MessageSeen {
    std::string caption;
    std::string text;
    bool question = false;  // the OK/Cancel box
  };

  // Starts the program: the toolkit (which enters the executable's folder),
  // then `folder` as current directory, then start-up and the first polling
  // step. A program started earlier in this process is put out of sight.
  explicit ScriptedUser(const std::filesystem::path& folder);
  ~ScriptedUser() override;
  ScriptedUser(const ScriptedUser&) = delete;
  ScriptedUser& operator=(const ScriptedUser&) = delete;

  // Actions. Each runs loop passes for as long as events are waiting, and
  // none when the action posted nothing. Acting on a control whose window is
  // hidden records a failure and does nothing.
  void Click(Gadget control);
  void Type(Gadget field, const std::string& text);  // key by key, a pass after each
  void Clear(Gadget field);                          // select all + Backspace
  void Slide(Gadget slider, int position);           // as a drag does
  void SelectRow(Gadget list, int row);              // a click on the row
  void DoubleClickRow(Gadget list, int row);
  void ClearSelection(Gadget list);                  // a click below the rows
  void ChooseMenu(const std::string& itemText);      // in the main window's menu bar
  void CloseWindow(Gadget window);                   // its close box
  void Terminate();                                  // SIGTERM to the process

  // Answers for the next requester or message box; each answer serves the
  // next action only.
  void AnswerRequester(const std::string& path);
  void CancelRequester();
  void AnswerMessage(bool ok);

  // What the dialogs showed, oldest first.
  const std::vector<RequesterSeen>& Requesters() const { return requesters_; }
  const std::vector<MessageSeen>& Messages() const { return messages_; }
  const std::vector<std::string>& OpenedUrls() const { return urls_; }

  // Unexpected dialogs, unused answers and unreachable controls, as text.
  const std::vector<std::string>& Failures() const { return failures_; }
  std::vector<std::string> TakeFailures();

  // Loop passes run by the last action, and in all.
  int LastPasses() const { return lastPasses_; }
  int TotalPasses() const { return totalPasses_; }

  // For a close look at one pass: while held, actions post their events but
  // run no pass; DispatchOne and PollOnce then run the two halves of a pass.
  // Queued answers wait for the dialogs those dispatches open.
  void HoldPasses(bool hold) { hold_ = hold; }
  bool EventWaiting();
  void DispatchOne();  // takes and dispatches one event (one must be waiting)
  void PollOnce();     // the polling steps at the top of the next pass

  // DialogHandler.
  std::string RequestFile(const std::string& title, const std::string& filter, int save,
                          const std::string& initialPath) override;
  void Notify(const std::string& caption, const std::string& text) override;
  int Confirm(const std::string& caption, const std::string& text) override;
  void OpenURL(const std::string& absolutePath) override;

 private:
  enum class Answer { Path, Cancel, Ok, CancelBox };
  struct Queued {
    Answer answer;
    std::string path;
  };

  void Fail(const std::string& message);
  // The control's widget when the user can reach it, else nullptr (failed).
  QWidget* Reachable(Gadget control, const char* action);
  std::optional<QPoint> RowPoint(Gadget list, int row, const char* action);
  QLineEdit* TextFieldOf(Gadget field, const char* action);
  void BeginAction();
  void RunPasses();
  void EndAction();

  std::deque<Queued> requesterAnswers_;
  std::deque<Queued> messageAnswers_;
  std::vector<RequesterSeen> requesters_;
  std::vector<MessageSeen> messages_;
  std::vector<std::string> urls_;
  std::vector<std::string> failures_;
  int lastPasses_ = 0;
  int totalPasses_ = 0;
  bool hold_ = false;
};
