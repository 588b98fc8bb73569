// The scripted user: Qt input events on the program's widgets, loop passes
// after each of them, and the dialog handler that answers from a queue.
#include "driver/scripted_user.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "core/rules.h"
#include "driver/control_names.h"
#include "frontend/app.h"
#include "frontend/main_window.h"
#include "platform/gui/gui_qt.h"
#include "platform/gui/listview/listview_impl.h"

namespace {

// A pass that keeps finding new events after this many is a runaway loop.
constexpr int kMaxPassesPerAction = 10000;

// Searches all names for the gadget, for use in failure messages. Every name in ControlNames()
// must be known to ControlNamed(), as its result is dereferenced untested.
std::string NameOf(Gadget gadget) {
  for (const std::string& name : ControlNames())
    if (*ControlNamed(name) == gadget) return name;
  return "(unnamed control)";
}

// Newlines and tabs are written as escapes so that a quoted text stays on one line of a failure
// message.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\n') quoted += "\\n";
    else if (c == '\t') quoted += "\\t";
    else quoted += c;
  }
  return quoted + "\"";
}

void StartToolkit() {
  // QApplication goes on referring to argc and argv for as long as it lives, so they are static
  // and outlast this call. The name is an array because argv points to writable characters.
  static int argc = 1;
  static char program[] = "pellarin-converter";
  static char* argv[] = {program, nullptr};
  if (!InitToolkit(argc, argv)) throw std::runtime_error("the toolkit cannot open a display");
}

// A program started earlier in this process: its windows leave the screen and
// events it left waiting are dropped unhandled.
void RetireEarlierProgram() {
  // The widgets are hidden, not deleted. Hiding can cause events too, so the toolkit is run once
  // more before the queue is emptied.
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->hide();
  ProcessToolkitEvents();
  while (EventPending()) WaitEvent();
}

// Where a user clicks a control: on a check box's or radio button's box and
// text, elsewhere in the middle.
QPoint ClickPoint(QWidget* widget) {
  QStyle::SubElement element;
  // A check box or radio button reacts only on its box and text. In one 300 pixels wide with a
  // short text, a click in the middle at x = 150 would hit nothing.
  if (qobject_cast<QCheckBox*>(widget)) element = QStyle::SE_CheckBoxClickRect;
  else if (qobject_cast<QRadioButton*>(widget)) element = QStyle::SE_RadioButtonClickRect;
  else return widget->rect().center();
  QStyleOptionButton option;
  option.initFrom(widget);
  // initFrom() does not fill in the text, and the style needs it to work out how far the click
  // area reaches.
  option.text = static_cast<QAbstractButton*>(widget)->text();
  return widget->style()->subElementRect(element, &option, widget).center();
}

QAbstractItemView* ViewOf(Gadget list) {
  auto* native = static_cast<const NativeListView*>(QueryGadget(list, 1));
  if (!native) return nullptr;
  // Row counts and row positions are read from this view. Without the flush a click could be aimed
  // at the rows as they were before the program's last change.
  FlushView(*native);
  return qobject_cast<QAbstractItemView*>(WidgetOf(list));
}

// Searches depth first and gives the first match. An entry that opens a menu is searched but never
// matched itself, and the text must be equal in full, "&" marks included.
QAction* FindMenuItem(const QList<QAction*>& actions, const QString& text) {
  for (QAction* action : actions) {
    if (QMenu* menu = action->menu()) {
      if (QAction* found = FindMenuItem(menu->actions(), text)) return found;
    } else if (action->text() == text) {
      return action;
    }
  }
  return nullptr;
}

void TypeCharacter(QWidget* field, QChar character) {
  // keyClick() with a char handles ASCII only. Others, such as "ä" (U+00E4), and control
  // characters go as a key event that carries the text with an unknown key.
  if (character.unicode() < 0x80 && character.isPrint())
    QTest::keyClick(field, static_cast<char>(character.unicode()));
  else
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

}  // namespace

ScriptedUser::ScriptedUser(const std::filesystem::path& folder) {
  StartToolkit();
  RetireEarlierProgram();
  // Must follow StartToolkit(), which changes the current directory, and precede Startup(), so
  // that the program starts in the scenario's folder.
  std::filesystem::current_path(folder);
  PicToPixmap.reset();  // as in a fresh process
  // Set before Startup() so that a dialog opened during start-up already comes here. No answer can
  // be queued yet, so such a dialog is recorded as a failure.
  SetDialogHandler(this);
  Startup();
  ProcessToolkitEvents();
  // The loop polls at the top of each pass, so one polling step comes before the first event is
  // taken. RunPasses() polls only after a dispatch.
  PollStep();
  BeginAction();
  RunPasses();
  EndAction();
}

// Takes the handler away before the object is gone; a later dialog would otherwise call into a
// destroyed user.
ScriptedUser::~ScriptedUser() { SetDialogHandler(nullptr); }

// ---- passes ----

void ScriptedUser::BeginAction() {
  lastPasses_ = 0;
  // What the toolkit does while the loop waits: work that posts more work
  // (a list's delayed layout after its rows arrived) takes a few rounds.
  for (int round = 0; round < 3; ++round) ProcessToolkitEvents();
}

void ScriptedUser::RunPasses() {
  if (hold_) return;
  for (;;) {
    // Toolkit events are handled first because they may post the program events that
    // EventPending() looks for. If a click posts one event and nothing follows from it, the loop
    // dispatches, polls, counts 1 and returns on its second round.
    ProcessToolkitEvents();
    if (!EventPending()) return;
    // Tested before the dispatch: 10000 passes are allowed, and an event still waiting after them
    // is the failure. It stays in the queue.
    if (lastPasses_ == kMaxPassesPerAction) {
      Fail("the program keeps posting events to itself");
      return;
    }
    WaitAndDispatch();
    // This is the polling at the top of the next pass, so whatever it posts is picked up by the
    // next round.
    PollStep();
    ++lastPasses_;
    ++totalPasses_;
  }
}

void ScriptedUser::EndAction() {
  if (hold_) return;  // the events, and the dialogs they open, are still to come
  // Left-over answers are reported and then dropped, so that none can answer a dialog of a later
  // action. This queue holds only Path and Cancel, the message queue only Ok and CancelBox.
  for (const Queued& left : requesterAnswers_)
    Fail(left.answer == Answer::Path ? "no requester came for the answer " + Quoted(left.path)
                                     : std::string("no requester came to be cancelled"));
  for (const Queued& left : messageAnswers_)
    Fail(std::string("no message box came for the answer ") +
         (left.answer == Answer::Ok ? "OK" : "Cancel"));
  requesterAnswers_.clear();
  messageAnswers_.clear();
}

bool ScriptedUser::EventWaiting() {
  ProcessToolkitEvents();
  return EventPending();
}

void ScriptedUser::DispatchOne() {
  if (!EventWaiting()) {
    Fail("no event is waiting to be dispatched");
    return;
  }
  // Half a pass: it neither polls nor counts, so LastPasses() stays as it was. Answers not used
  // here stay queued, since EndAction() is not called.
  WaitAndDispatch();
}

void ScriptedUser::PollOnce() { PollStep(); }

// ---- failures ----

void ScriptedUser::Fail(const std::string& message) { failures_.push_back(message); }

std::vector<std::string> ScriptedUser::TakeFailures() {
  // The swap leaves failures_ empty, so each failure is handed out once.
  std::vector<std::string> taken;
  taken.swap(failures_);
  return taken;
}

QWidget* ScriptedUser::Reachable(Gadget control, const char* action) {
  QWidget* widget = WidgetOf(control);
  if (!widget) {
    Fail(std::string(action) + ": no such control");
    return nullptr;
  }
  // Only visibility is tested. A disabled control counts as reachable, and Slide() and
  // ChooseMenu() look at the enabled state themselves.
  if (!widget->isVisible()) {
    Fail(std::string(action) + " " + NameOf(control) + ": its window is not shown");
    return nullptr;
  }
  return widget;
}

QLineEdit* ScriptedUser::TextFieldOf(Gadget field, const char* action) {
  QWidget* widget = Reachable(field, action);
  auto* edit = qobject_cast<QLineEdit*>(widget);
  // When there is no widget, Reachable() has already recorded the failure; the test keeps it from
  // being told twice.
  if (widget && !edit) Fail(std::string(action) + " " + NameOf(field) + ": not a text field");
  return edit;
}

// ---- actions ----

void ScriptedUser::Click(Gadget control) {
  BeginAction();
  if (QWidget* widget = Reachable(control, "click")) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, ClickPoint(widget));
    RunPasses();
  }
  EndAction();
}

void ScriptedUser::Type(Gadget field, const std::string& text) {
  BeginAction();
  QLineEdit* edit = TextFieldOf(field, "type into");
  if (edit) {
    // A click at the right end puts the focus and the cursor there.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 3, edit->height() / 2));
    // A text longer than the field runs on past the edge, where the click cannot reach. End puts
    // the cursor behind the last character, so typing appends.
    QTest::keyClick(edit, Qt::Key_End);
    for (QChar character : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
      TypeCharacter(edit, character);
      // The program sees each stage of the input: typing "12" lets it react to "1" and then to
      // "12". The passes of all characters add up in LastPasses().
      RunPasses();
    }
  }
  EndAction();
}

void ScriptedUser::Clear(Gadget field) {
  BeginAction();
  QLineEdit* edit = TextFieldOf(field, "clear");
  if (edit) {
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
    // With everything selected, one Backspace empties the field in a single change, and the
    // program never sees a partly deleted text.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    RunPasses();
  }
  EndAction();
}

void ScriptedUser::Slide(Gadget slider, int position) {
  BeginAction();
  auto* widget = qobject_cast<QAbstractSlider*>(Reachable(slider, "slide"));
  // The setters below work on a disabled slider too, so the state is tested here. A disabled
  // slider stays where it is without a failure, as it would under a real mouse.
  if (widget && widget->isEnabled()) {
    // Press the handle, move it, let go: the value follows while tracking.
    widget->setSliderDown(true);
    // Qt limits the position to the slider's range: 150 on a slider from 0 to 100 gives 100.
    // sliderMoved is sent only while the slider is down.
    widget->setSliderPosition(position);
    // Without tracking, the value takes over the handle's position only at this release.
    widget->setSliderDown(false);
    RunPasses();
  }
  EndAction();
}

// The centre of a row the user can reach, scrolled into view; failing the
// action (and giving nothing) when the list or the row is not there.
std::optional<QPoint> ScriptedUser::RowPoint(Gadget list, int row, const char* action) {
  QAbstractItemView* view = Reachable(list, action) ? ViewOf(list) : nullptr;
  if (!view) return std::nullopt;
  // Rows count from 0. A negative row or one past the end gives an invalid index and so the
  // failure below.
  const QModelIndex index = view->model()->index(row, 0);
  if (!index.isValid()) {
    Fail(std::string(action) + " " + NameOf(list) + ": there is no row " + std::to_string(row));
    return std::nullopt;
  }
  // Scrolling has to come first: visualRect() is relative to the visible part of the list, and a
  // row out of view would give a point outside it.
  view->scrollTo(index);
  return view->visualRect(index).center();
}

void ScriptedUser::SelectRow(Gadget list, int row) {
  BeginAction();
  if (const std::optional<QPoint> at = RowPoint(list, row, "select in")) {
    // The click goes to the viewport, the widget that RowPoint()'s coordinates belong to.
    QTest::mouseClick(ViewOf(list)->viewport(), Qt::LeftButton, Qt::NoModifier, *at);
    RunPasses();
  }
  EndAction();
}

void ScriptedUser::DoubleClickRow(Gadget list, int row) {
  BeginAction();
  if (const std::optional<QPoint> at = RowPoint(list, row, "double-click in")) {
    QWidget* viewport = ViewOf(list)->viewport();
    // The plain click has to come first: Qt's item view takes a double-click as one only on the
    // item last pressed, otherwise it handles it as another press.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, *at);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, *at);
    RunPasses();
  }
  EndAction();
}

void ScriptedUser::ClearSelection(Gadget list) {
  BeginAction();
  QAbstractItemView* view = Reachable(list, "click below the rows of") ? ViewOf(list) : nullptr;
  if (view) {
    const int rows = view->model()->rowCount();
    // The point lies 3 pixels below the last row: with its bottom at 59, at 62. An empty list has
    // no row to measure, so 2 pixels from the top will do.
    const int below = rows == 0 ? 2 : view->visualRect(view->model()->index(rows - 1, 0)).bottom() + 3;
    // A point at or past the viewport's height would miss the list: in a viewport 100 high, 99 is
    // the last usable position.
    if (below >= view->viewport()->height()) {
      Fail("click below the rows of " + NameOf(list) + ": the rows fill the list");
    } else {
      QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, below));
      RunPasses();
    }
  }
  EndAction();
}

void ScriptedUser::ChooseMenu(const std::string& itemText) {
  BeginAction();
  QMenuBar* bar = Reachable(mainwindow, "choose a menu item of") ? MenuBarOf(mainwindow) : nullptr;
  QAction* item = bar ? FindMenuItem(bar->actions(), QString::fromStdString(itemText)) : nullptr;
  // Only a missing item is a failure. One that is disabled or hidden is passed over in silence and
  // runs no pass.
  if (bar && !item) {
    Fail("menu: no item " + Quoted(itemText));
  } else if (item && item->isEnabled() && item->isVisible()) {
    // trigger() fires the item without opening its menu, so there is no popup to steer or close.
    item->trigger();
    RunPasses();
  }
  EndAction();
}

void ScriptedUser::CloseWindow(Gadget window) {
  BeginAction();
  QWidget* widget = Reachable(window, "close");
  if (widget && !widget->isWindow()) {
    Fail("close " + NameOf(window) + ": not a window");
  } else if (widget) {
    QCloseEvent close;
    // The event is sent straight to the widget and not through QWidget::close(), so Qt does not
    // hide the window afterwards; what happens to it is left to the program's own handling.
    QCoreApplication::sendEvent(widget, &close);
    RunPasses();
  }
  EndAction();
}

void ScriptedUser::Terminate() {
  BeginAction();
  // The toolkit must have a handler for SIGTERM installed, or the signal ends this process at
  // once. The loop below waits up to 200 times 5 ms, one second in all, and leaves early once an
  // event is waiting.
  std::raise(SIGTERM);
  // The signal reaches the toolkit through its own notifier.
  for (int tries = 0; tries < 200 && !EventWaiting(); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  RunPasses();
  EndAction();
}

// ---- answers ----

void ScriptedUser::AnswerRequester(const std::string& path) {
  // Answers are taken in the order they were queued, so an action that opens two requesters needs
  // two calls before it.
  requesterAnswers_.push_back({Answer::Path, path});
}

void ScriptedUser::CancelRequester() { requesterAnswers_.push_back({Answer::Cancel, {}}); }

void ScriptedUser::AnswerMessage(bool ok) {
  messageAnswers_.push_back({ok ? Answer::Ok : Answer::CancelBox, {}});
}

// ---- the dialogs ----

std::string ScriptedUser::RequestFile(const std::string& title, const std::string& filter, int save,
                                      const std::string& initialPath) {
  // Recorded before an answer is looked for, so Requesters() also lists the unexpected ones.
  requesters_.push_back({title, filter, save, initialPath});
  if (requesterAnswers_.empty()) {
    Fail("unexpected requester " + Quoted(title));
    // An empty path stands for a cancelled requester, so the program can go on after the failure.
    return {};
  }
  const Queued next = requesterAnswers_.front();
  // The answer is used up even if its path is refused below, and so is not reported again as
  // unused.
  requesterAnswers_.pop_front();
  if (next.answer == Answer::Cancel) return {};
  // A relative path counts from the current directory at this moment: "bild.png" means the file in
  // the scenario's folder as long as the program has not moved elsewhere.
  const std::filesystem::path chosen = std::filesystem::absolute(next.path);
  // The open requester lets the user pick existing files only, of any kind
  // but a folder (a named pipe or a device is listed as a file too).
  std::error_code error;
  // The overloads with an error code do not throw. A path that cannot be examined counts as
  // missing and is refused. Saving skips the test, as the file may be new.
  if (!save && (!std::filesystem::exists(chosen, error) || std::filesystem::is_directory(chosen, error))) {
    Fail("requester " + Quoted(title) + ": " + chosen.string() + " is no file to open");
    return {};
  }
  return chosen.string();
}

void ScriptedUser::Notify(const std::string& caption, const std::string& text) {
  messages_.push_back({caption, text, false});
  if (messageAnswers_.empty()) {
    Fail("unexpected message box " + Quoted(caption) + ": " + Quoted(text));
    return;
  }
  const Queued next = messageAnswers_.front();
  messageAnswers_.pop_front();
  // A notice offers only OK, so a queued Cancel is used up and reported.
  if (next.answer != Answer::Ok) Fail("message box " + Quoted(text) + " has no Cancel button");
}

int ScriptedUser::Confirm(const std::string& caption, const std::string& text) {
  messages_.push_back({caption, text, true});
  if (messageAnswers_.empty()) {
    Fail("unexpected question " + Quoted(caption) + ": " + Quoted(text));
    // Without an answer the question counts as cancelled, the same 0 that a queued Cancel gives.
    return 0;
  }
  const Queued next = messageAnswers_.front();
  messageAnswers_.pop_front();
  return next.answer == Answer::Ok ? 1 : 0;
}

// Only recorded: no browser or other program is started.
void ScriptedUser::OpenURL(const std::string& absolutePath) { urls_.push_back(absolutePath); }
