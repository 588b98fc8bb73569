// Requesters and message boxes: the filter text, the handler that tests
// answer through, and the toolkit's own dialogs driven as a user would.
#include "platform/gui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/child_process.h"
#include "support/toolkit_fixture.h"

namespace {

// The description contains commas and nested brackets of its own, so it also checks that such text
// is neither taken for extensions nor changed on the way to the requester.
const char* const kImageFilter = "Bilddateien (*.png, *.jp(e)g, *.bmp):png,jpg,jpeg,bmp";

TEST(FileFilter, ParsesDescriptionsAndExtensions) {
  using Groups = std::vector<FileFilter>;
  // Semicolons separate groups, and the last colon of a group separates its description from the
  // extensions: "Zeit 12:30:txt" gives "Zeit 12:30" and txt. Blanks around extensions are trimmed,
  // empty extensions and empty groups are dropped, and a group without a colon keeps its
  // description with no extensions.
  const struct { const char* text; Groups groups; } cases[] = {
      {kImageFilter, {{"Bilddateien (*.png, *.jp(e)g, *.bmp)", {"png", "jpg", "jpeg", "bmp"}}}},
      {"Tilemap (*.map):map", {{"Tilemap (*.map)", {"map"}}}},
      {"Reglement (*.plr):plr;Alle Dateien:*",
       {{"Reglement (*.plr)", {"plr"}}, {"Alle Dateien", {"*"}}}},
      {"Bilder: png, jpg ", {{"Bilder", {"png", "jpg"}}}},
      {"Zeit 12:30:txt", {{"Zeit 12:30", {"txt"}}}},
      {"x:png,,jpg;", {{"x", {"png", "jpg"}}}},
      {"Nur Text", {{"Nur Text", {}}}},
      {"Leer:", {{"Leer", {}}}},
      {"", {}},
      {";;", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Groups got = ParseFileFilter(c.text);
    // Ends the test on a different count, because the loop uses the same index for both lists.
    ASSERT_EQ(got.size(), c.groups.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].description, c.groups[i].description);
      EXPECT_EQ(got[i].extensions, c.groups[i].extensions);
    }
  }
}

// Answers as scripted and records what it was asked.
class ScriptedDialogs : public DialogHandler {
 public:
  std::string RequestFile(const std::string& title, const std::string& filter, int save,
                          const std::string& initialPath) override {
    // The kind of request and its arguments go into one string, so a single comparison of the list
    // checks the order of the calls together with what was passed.
    asked.push_back("file:" + title + "|" + filter + "|" + std::to_string(save) + "|" + initialPath);
    return fileAnswer;
  }
  void Notify(const std::string& caption, const std::string& text) override {
    asked.push_back("notify:" + caption + "|" + text);
  }
  int Confirm(const std::string& caption, const std::string& text) override {
    asked.push_back("confirm:" + caption + "|" + text);
    return confirmAnswer;
  }
  void OpenURL(const std::string& absolutePath) override { asked.push_back("open:" + absolutePath); }

  std::vector<std::string> asked;
  std::string fileAnswer;
  int confirmAnswer = 0;
};

// The handler is registered by address and lives inside the fixture, so TearDown has to unregister
// it before the fixture is destroyed. Otherwise later requests would go to an object that no
// longer exists.
class DialogHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDialogHandler(&scripted); }
  void TearDown() override { SetDialogHandler(nullptr); }
  ScriptedDialogs scripted;
};

TEST_F(DialogHandlerTest, EveryRequestGoesToTheHandler) {
  SetAppTitle("Pellarin-Converter [v1.0]");
  EXPECT_EQ(AppTitle(), "Pellarin-Converter [v1.0]");

  scripted.fileAnswer = "/tmp/a.png";
  EXPECT_EQ(RequestFile("Bild laden...", kImageFilter, 0, ""), "/tmp/a.png");
  scripted.fileAnswer = "";
  EXPECT_EQ(RequestFile("Map speichern", "Tilemap (*.map):map", 1, ""), "");
  Notify("Füllen sie alle Felder aus!", 0);
  // Confirm reduces the handler's answer to 0 or 1, so 7 comes back as 1.
  for (const auto& [answer, result] : {std::pair{1, 1}, {0, 0}, {7, 1}}) {
    scripted.confirmAnswer = answer;
    EXPECT_EQ(Confirm("Weiter?", 0), result);
  }

  // Notify and Confirm take their caption from the application title, while RequestFile passes on
  // the title it was given.
  const std::vector<std::string> expected = {
      std::string("file:Bild laden...|") + kImageFilter + "|0|",
      "file:Map speichern|Tilemap (*.map):map|1|",
      "notify:Pellarin-Converter [v1.0]|Füllen sie alle Felder aus!",
      "confirm:Pellarin-Converter [v1.0]|Weiter?",
      "confirm:Pellarin-Converter [v1.0]|Weiter?",
      "confirm:Pellarin-Converter [v1.0]|Weiter?",
  };
  EXPECT_EQ(scripted.asked, expected);
}

TEST_F(DialogHandlerTest, OpenUrlHandsOverTheAbsolutePath) {
  // A relative name is completed with the current folder; an absolute one goes through unchanged,
  // with its blank not escaped.
  const std::string here = QDir::currentPath().toStdString();
  OpenURL("Hilfe.txt");
  OpenURL("/usr/share/doc/x y.txt");
  const std::vector<std::string> expected = {"open:" + here + "/Hilfe.txt",
                                             "open:/usr/share/doc/x y.txt"};
  EXPECT_EQ(scripted.asked, expected);
}

// The toolkit's own dialogs, answered by acting on them once they are up.
class QtDialogs : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // With no handler set, requests open the toolkit's real dialogs, which these tests need.
    SetDialogHandler(nullptr);
    SetAppTitle("Pellarin-Converter [v1.0]");
    ASSERT_TRUE(folder.isValid());
  }

  // Returns nothing because a gtest assertion that ends a function can stand only in one returning
  // void.
  void MakeFile(const QString& name) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  std::string PathOf(const QString& name) { return folder.filePath(name).toStdString(); }

  QTemporaryDir folder;
};

std::string Describe(QWidget* dialog) {
  std::string text = std::string(dialog->metaObject()->className()) + " \"" +
                     dialog->windowTitle().toStdString() + "\"";
  if (auto* box = qobject_cast<QMessageBox*>(dialog)) text += ": " + box->text().toStdString();
  return text;
}

void Close(QWidget* dialog) {
  // reject ends a dialog's event loop with the cancelled result, so the call waiting for it
  // returns. Other widgets are simply closed.
  if (auto* modal = qobject_cast<QDialog*>(dialog)) modal->reject();
  else dialog->close();
}

// Answers the modal dialogs in the order they come up, each as soon as it is
// up, also one opened while another is being answered. A dialog with no answer
// left, or still open after its answer, is closed and fails the test by name;
// an answer that no dialog took fails it too. So a test never blocks.
class ModalAnswers {
 public:
  using Answer = std::function<void(QWidget*)>;

  // Polling starts at once, so the object has to be created before the call that opens the dialog,
  // since that call blocks until the dialog is closed.
  explicit ModalAnswers(std::vector<Answer> answers) : answers_(std::move(answers)) { Poll(); }
  // The check for unused answers runs when the object goes out of scope, which is why tests put it
  // in a block of its own or in a loop body.
  ~ModalAnswers() {
    if (next_ < answers_.size())
      ADD_FAILURE() << answers_.size() - next_ << " expected dialog(s) never came up";
  }

 private:
  // The next look is due before this one answers, so that a dialog opened
  // from inside an answer is seen by the nested event loop.
  void Poll() {
    // A single shot starts the next one, so polling goes on every few milliseconds inside
    // whichever event loop is running. With context_ as receiver, a pending shot is dropped once
    // this object is gone.
    QTimer::singleShot(5, &context_, [this] {
      Poll();
      AnswerNewDialog();
    });
  }

  void AnswerNewDialog() {
    // An answer may close and delete the dialog. The QPointer then reads as null, and the check
    // after the answer does not touch a destroyed widget.
    QPointer<QWidget> dialog = QApplication::activeModalWidget();
    // A dialog stays the active one while its answer is still waiting for something, and the
    // polling sees it again. Without this test the next answer would be spent on the same dialog.
    if (!dialog || Answered(dialog)) return;
    answered_.push_back(dialog);
    if (next_ == answers_.size()) {
      ADD_FAILURE() << "unexpected dialog: " << Describe(dialog);
      Close(dialog);
      return;
    }
    // The index moves on before the answer runs, so a dialog opened from inside it gets the
    // following answer and not the same one again.
    answers_[next_++](dialog);
    if (dialog && dialog->isVisible()) {
      ADD_FAILURE() << "dialog left open: " << Describe(dialog);
      Close(dialog);
    }
  }

  bool Answered(QWidget* dialog) const {
    // Entries of destroyed dialogs are null and match nothing. Plain pointers could match by
    // accident when a new dialog is placed at the address of an old one.
    return std::any_of(answered_.begin(), answered_.end(),
                       [dialog](const QPointer<QWidget>& seen) { return seen == dialog; });
  }

  std::vector<Answer> answers_;
  size_t next_ = 0;
  std::vector<QPointer<QWidget>> answered_;  // dialogs gone since read as null
  QObject context_;                          // ends the polling with this object
};

QAbstractButton* ButtonOf(QWidget* box, QMessageBox::StandardButton which) {
  auto* messageBox = qobject_cast<QMessageBox*>(box);
  // Gives null both for a widget that is no message box and for a box without that button, so
  // tests check the result where a missing button is to be reported.
  return messageBox ? messageBox->button(which) : nullptr;
}

TEST_F(QtDialogs, NotifyIsAModalInformationBoxOwnedByTheActiveWindow) {
  Gadget main = Window(405, 690, WINDOW_TITLEBAR | WINDOW_CENTER);
  ShowGadget(main);
  // The box takes the active window as its owner, so the window must really be active before
  // Notify is called.
  ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(main)));

  // The values are copied out while the box is up, because it may be gone once Notify returns.
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QWidget* owner = nullptr;
  bool modal = false, onTop = false;
  {
    ModalAnswers answers({[&](QWidget* widget) {
      // A failed assertion in here leaves just this function. The box is then still open, and
      // ModalAnswers closes it, so Notify returns all the same.
      auto* box = qobject_cast<QMessageBox*>(widget);
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      text = box->text();
      icon = box->icon();
      owner = box->parentWidget();
      modal = box->windowModality() == Qt::ApplicationModal;
      onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
      ASSERT_EQ(box->buttons().size(), 1);
      box->button(QMessageBox::Ok)->click();
    }});
    Notify("Pellarin Converter\n<zwei>\ndrei", 0);
  }

  EXPECT_EQ(caption, QStringLiteral("Pellarin-Converter [v1.0]"));
  EXPECT_EQ(text, QStringLiteral("Pellarin Converter\n<zwei>\ndrei"));
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_EQ(owner, WidgetOf(main));
  EXPECT_TRUE(modal);
  EXPECT_TRUE(onTop);
}

// An activation that arrives after its window was hidden leaves Qt naming the
// hidden window active. No dialog may belong to it: a requester owned by it
// is never activated, and its name field gets no keys.
TEST_F(QtDialogs, AHiddenWindowOwnsNoDialog) {
  Gadget first = Window(200, 100, WINDOW_TITLEBAR);
  Gadget second = Window(200, 100, WINDOW_TITLEBAR);
  ShowGadget(second);
  ASSERT_TRUE(QTest::qWaitForWindowActive(WidgetOf(second)));
  WidgetOf(first)->activateWindow();
  HideGadget(first);
  // The situation depends on the platform. Where Qt does not name the hidden window active, the
  // test would prove nothing and is skipped.
  if (!WaitUntil([&] { return QApplication::activeWindow() == WidgetOf(first); }, 1000))
    GTEST_SKIP() << "this platform does not activate a hidden window";

  std::vector<QWidget*> owners;
  std::vector<bool> active;
  // Waits up to a second for the dialog to become active, which runs events while the dialog is
  // up. It is closed afterwards in either case, so the calling function returns.
  const auto record = [&](QWidget* dialog) {
    owners.push_back(dialog->parentWidget());
    active.push_back(WaitUntil([dialog] { return QApplication::activeWindow() == dialog; }, 1000));
    Close(dialog);
  };
  {
    ModalAnswers answers({record, record, record});
    Notify("Fertig.", 0);
    Confirm("Weiter?", 0);
    RequestFile("Bild laden...", kImageFilter, 0, folder.path().toStdString());
  }
  EXPECT_EQ(owners, std::vector<QWidget*>(3, nullptr));
  EXPECT_EQ(active, std::vector<bool>(3, true));
}

TEST_F(QtDialogs, ConfirmGivesOneForOkOnly) {
  // The five ways cover both buttons, their keys and the close box. Closing the box without
  // choosing counts as cancelling.
  const struct { const char* how; std::function<void(QWidget*)> act; int result; } cases[] = {
      {"OK", [](QWidget* box) { ButtonOf(box, QMessageBox::Ok)->click(); }, 1},
      {"Enter", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }, 1},
      {"Abbrechen", [](QWidget* box) { ButtonOf(box, QMessageBox::Cancel)->click(); }, 0},
      {"Escape", [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }, 0},
      {"close box", [](QWidget* box) { box->close(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    QString cancelText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalAnswers answers({[&](QWidget* box) {
      ASSERT_NE(ButtonOf(box, QMessageBox::Ok), nullptr);
      ASSERT_NE(ButtonOf(box, QMessageBox::Cancel), nullptr);
      cancelText = ButtonOf(box, QMessageBox::Cancel)->text();
      icon = qobject_cast<QMessageBox*>(box)->icon();
      // Comes last, because the box closes here and its texts and icon have to be read before.
      c.act(box);
    }});
    EXPECT_EQ(Confirm("Nicht alle Regeln sind definiert. Weiter?", 0), c.result);
    EXPECT_EQ(cancelText, QStringLiteral("Abbrechen"));  // Qt's texts in German
    EXPECT_EQ(icon, QMessageBox::Information);
  }
}

// The names the requester lists once its folder has been read.
QSet<QString> Listed(QFileDialog* dialog, int expectedCount) {
  // This is the object name inside Qt's own file dialog. A native dialog of the desktop has no
  // such child, and the result would be empty.
  auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
  if (!view) return {};
  const auto read = [view] {
    QSet<QString> names;
    // Rows are counted below the view's root, which is the folder being shown, and not at the top
    // of the file system model.
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
      names.insert(view->model()->index(row, 0, root).data().toString());
    return names;
  };
  // Qt reads the folder in the background, so the list fills some time after the dialog appears.
  // If the expected count is not reached within three seconds, the names found so far are returned
  // and the caller's comparison fails.
  WaitUntil([&] { return read().size() >= expectedCount; }, 3000);
  return read();
}

// Types the name into the requester's name field and presses Enter. The
// requester is brought back to the front first, as the desktop does when a
// message box over it closes: it treats its name field differently while the
// field has no focus.
void EnterName(QFileDialog* dialog, const QString& name) {
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(field, nullptr);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  field->setFocus();
  ASSERT_TRUE(field->hasFocus());
  field->selectAll();
  QTest::keyClicks(field, name);
  // Checks that the field holds exactly what was typed before Enter is pressed; a completion added
  // by the dialog would choose another file.
  ASSERT_EQ(field->text(), name);
  QTest::keyClick(field, Qt::Key_Return);
}

TEST_F(QtDialogs, OpenRequesterShowsTheDescriptionAndOnlyExistingFilesOfItsTypes) {
  // The types match without regard to case, so a.PNG and d.Bmp are listed. e.jpg.txt is not,
  // because its last extension decides. With the folder sub, which stays visible for navigation,
  // that makes five names.
  for (const char* name : {"a.PNG", "b.jpeg", "c.txt", "d.Bmp", "e.jpg.txt", "f.jpg"}) MakeFile(name);
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
  const QString workingFolder = QDir::currentPath();

  QString title, typeText, refusal;
  QSet<QString> listed;
  bool openMode = false, stillOpen = false;
  std::string chosen;
  {
    ModalAnswers answers({
        [&](QWidget* widget) {
          auto* dialog = qobject_cast<QFileDialog*>(widget);
          ASSERT_NE(dialog, nullptr);
          title = dialog->windowTitle();
          openMode = dialog->fileMode() == QFileDialog::ExistingFile &&
                     dialog->acceptMode() == QFileDialog::AcceptOpen;
          typeText = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
          listed = Listed(dialog, 5);
          // Enter on a missing name opens Qt's refusal box inside this call. The second answer
          // closes it from the nested event loop, and just then does this line return. The
          // requester must still be open for the second try.
          EnterName(dialog, QStringLiteral("fehlt.png"));
          stillOpen = dialog->isVisible();
          EnterName(dialog, QStringLiteral("a.PNG"));
        },
        [&](QWidget* box) {  // Qt's refusal of a file that is not there
          ASSERT_NE(ButtonOf(box, QMessageBox::Ok), nullptr);
          refusal = qobject_cast<QMessageBox*>(box)->text();
          ButtonOf(box, QMessageBox::Ok)->click();
        },
    });
    chosen = RequestFile("Bild laden...", kImageFilter, 0, folder.path().toStdString());
  }

  EXPECT_EQ(title, QStringLiteral("Bild laden..."));
  EXPECT_TRUE(openMode);
  EXPECT_EQ(typeText, QStringLiteral("Bilddateien (*.png, *.jp(e)g, *.bmp)"));
  const QSet<QString> expected = {"a.PNG", "b.jpeg", "d.Bmp", "f.jpg", "sub"};
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(refusal.contains(QStringLiteral("fehlt.png")));
  EXPECT_EQ(chosen, PathOf("a.PNG"));
  // Choosing a file in another folder must not change the process's working folder, on which
  // relative paths depend.
  EXPECT_EQ(QDir::currentPath(), workingFolder);
}

TEST_F(QtDialogs, CancelledRequesterGivesTheEmptyText) {
  for (int save : {0, 1}) {
    ModalAnswers answers({[](QWidget* dialog) { Close(dialog); }});
    EXPECT_EQ(RequestFile("Map speichern", "Tilemap (*.map):map", save, folder.path().toStdString()), "");
  }
}

TEST_F(QtDialogs, SaveRequesterAsksBeforeReplacingAFile) {
  MakeFile("alt.map");
  MakeFile("notiz.txt");
  // A new name raises no question. An existing one does: Yes gives its path, and No keeps the
  // requester open, which the answer then cancels, so the result is empty.
  const struct { const char* name; bool asked; QMessageBox::StandardButton answer; const char* result; } cases[] = {
      {"neu.map", false, QMessageBox::NoButton, "neu.map"},
      {"alt.map", true, QMessageBox::Yes, "alt.map"},
      {"alt.map", true, QMessageBox::No, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.answer));
    bool saveMode = false;
    QString typeText, question;
    QSet<QString> listed;
    std::vector<ModalAnswers::Answer> answers = {[&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      saveMode = dialog->acceptMode() == QFileDialog::AcceptSave;
      typeText = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
      listed = Listed(dialog, 1);
      EnterName(dialog, QString::fromUtf8(c.name));
      if (dialog->isVisible()) dialog->reject();  // kept open by the answer No
    }};
    // The second answer is added just where a question is due. If the new name raised one, it
    // would be reported as an unexpected dialog.
    if (c.asked) {
      answers.push_back([&](QWidget* box) {
        ASSERT_NE(ButtonOf(box, c.answer), nullptr);
        question = qobject_cast<QMessageBox*>(box)->text();
        ButtonOf(box, c.answer)->click();
      });
    }
    std::string chosen;
    {
      ModalAnswers answering(answers);
      chosen = RequestFile("Map speichern", "Tilemap (*.map):map", 1, folder.path().toStdString());
    }
    EXPECT_TRUE(saveMode);
    EXPECT_EQ(typeText, QStringLiteral("Tilemap (*.map)"));
    // notiz.txt is filtered out, and neu.map from the first case is absent too: the requester
    // returns a path without creating the file.
    EXPECT_EQ(listed, QSet<QString>{"alt.map"});
    EXPECT_EQ(!question.isEmpty(), c.asked);
    if (c.asked) {
      EXPECT_TRUE(question.contains(QStringLiteral("alt.map")));
    }
    // An empty expected result means cancelled; otherwise the name is completed with the test
    // folder.
    EXPECT_EQ(chosen, *c.result ? PathOf(c.result) : std::string());
  }
}

// Qt's requesters keep their history, last folder and view in the user's
// settings when they are destroyed. Run in a fresh child, with a home and a
// configuration folder of its own, so that nothing else has written there.
TEST(QtDialogsKeepNoSettings, ARequesterOpenedAndCancelledWritesNothing) {
  // A toolkit already started here would be inherited by the child, with its paths possibly
  // settled before the environment is changed.
  if (QCoreApplication::instance()) GTEST_SKIP() << "needs a process without a toolkit yet";
  namespace fs = std::filesystem;
  QTemporaryDir home, config;
  ASSERT_TRUE(home.isValid() && config.isValid());
  const ChildResult child = RunInChild([&] {
    // Set before the toolkit starts, so that Qt finds its settings folder through these values
    // from the beginning.
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    // Static because QApplication keeps referring to argv for as long as it exists.
    static char name[] = "pellarin-converter";
    static char* argv[] = {name, nullptr};
    if (!InitToolkit(1, argv)) return std::string("no toolkit");
    std::string report;
    for (int save : {0, 1}) {
      QTimer closer;
      // Keeps firing every 20 milliseconds, so it also catches a requester that takes a while to
      // appear, and cancels it.
      QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
      });
      closer.start(20);
      // The brackets make an empty result visible: two cancelled requesters give "[][]", and a
      // path returned by mistake would appear between them.
      report += "[" + RequestFile("Bild laden...", kImageFilter, save, "") + "]";
    }
    return report;
  });
  ASSERT_TRUE(child.exitedWithZero) << child.status;
  EXPECT_EQ(child.report, "[][]");
  for (const QString& folder : {home.path(), config.path()}) {
    std::vector<std::string> written;
    // Searches all levels and records folders as well as files, so even an empty settings folder
    // counts as something written.
    for (const auto& entry : fs::recursive_directory_iterator(folder.toStdString()))
      written.push_back(entry.path().string());
    EXPECT_TRUE(written.empty()) << testing::PrintToString(written);
  }
}

}  // namespace
