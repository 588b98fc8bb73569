// Start-up of the toolkit: the executable's folder as current directory, the
// display, the German translation of Qt's own texts, and the ways the system
// asks the application to end (SIGTERM, SIGINT, the session's end), which
// reach the program as EVENT_APPTERMINATE.
#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QSocketNotifier>
#include <QTranslator>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <fcntl.h>

#include "platform/gui/gadget_impl.h"

#if QT_CONFIG(sessionmanager)
#include <QSessionManager>
#endif

namespace {

std::string ProgramName(const char* path) {
  if (!path) return "pellarin-converter";
  return std::filesystem::path(path).filename().string();
}

void NoDisplay(const std::string& program) {
  std::fprintf(stderr, "%s: Kein Bildschirm: die Anzeige kann nicht geöffnet werden.\n",
               program.c_str());
  std::fflush(stderr);
}

void EnterExecutableFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) std::filesystem::current_path(exe.parent_path(), error);
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Qt's X11 platform aborts when it cannot connect, so a display that is
// plainly missing is found before Qt is asked.
bool DisplayNamed() {
  const std::string platform = Env("QT_QPA_PLATFORM");
  if (platform.rfind("xcb", 0) == 0) return !Env("DISPLAY").empty();
  if (!platform.empty()) return true;
  return !Env("DISPLAY").empty() || !Env("WAYLAND_DISPLAY").empty();
}

// While Qt opens the display its messages are held back; when it fails after
// all, the one line is said and the process ends instead of aborting.
std::string g_program;
std::vector<std::pair<QtMsgType, QString>> g_heldMessages;
QtMessageHandler g_previousHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    NoDisplay(g_program);
    std::_Exit(1);
  }
  g_heldMessages.emplace_back(type, message);
}

// The tool takes no arguments, so the toolkit is handed the program's name
// only: its own options (-qwindowtitle, -qwindowgeometry, ...) must not change
// the windows. Qt keeps both for the whole run.
QApplication* OpenDisplay(const char* path) {
  g_program = ProgramName(path);
  static std::string name = path ? path : g_program;
  static char* qtArgv[] = {name.data(), nullptr};
  static int qtArgc = 1;
  g_previousHandler = qInstallMessageHandler(HoldMessage);
  auto* app = new QApplication(qtArgc, qtArgv);
  qInstallMessageHandler(g_previousHandler);
  for (const auto& [type, message] : g_heldMessages)
    qt_message_output(type, QMessageLogContext(), message);
  g_heldMessages.clear();
  return app;
}

// The windows are laid out in fixed pixels for a classic 8-point dialog font;
// the desktop's larger default would cut labels off.
void UseDialogFontSize() {
  QFont font = QApplication::font();
  font.setPointSize(8);
  QApplication::setFont(font);
}

// The toolkit's requesters keep their state (history, last folder, view) in a
// settings file and read it back. The tool keeps no settings: that file is
// placed under a path that is no folder and cannot become one, so nothing is
// ever written or read there.
void KeepNoSettings() {
  const QString nowhere = QStringLiteral("/dev/null");
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, nowhere);
    QSettings::setPath(format, QSettings::SystemScope, nowhere);
  }
}

void LoadGermanTranslation(QApplication* app) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  static QTranslator translator;
  if (translator.load(QStringLiteral("qtbase_de"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app->installTranslator(&translator);
}

// Self-pipe: the signal handler only writes a byte; the loop reads it.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(g_signalPipe[0], &byte, 1);
  errno = saved;
}

void RouteSignals() {
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
  fcntl(g_signalPipe[0], F_SETFL, O_NONBLOCK);
  fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
  auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char bytes[64];
    while (read(g_signalPipe[1], bytes, sizeof bytes) > 0) {
    }
    PostEvent(EVENT_APPTERMINATE, nullptr, 0);
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// The platform's request to end the application arrives as a Quit event;
// the program decides, so Qt does not close the windows itself.
class QuitToEvent : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::Quit) {
      PostEvent(EVENT_APPTERMINATE, nullptr, 0);
      return true;
    }
    return false;
  }
};

void RouteSessionEnd(QApplication* app) {
  app->installEventFilter(new QuitToEvent);
#if QT_CONFIG(sessionmanager)
  QObject::connect(app, &QGuiApplication::commitDataRequest,
                   [](QSessionManager&) { PostEvent(EVENT_APPTERMINATE, nullptr, 0); });
#endif
}

}  // namespace

bool InitToolkit(int argc, char** argv) {
  const char* path = argc > 0 && argv ? argv[0] : nullptr;
  EnterExecutableFolder();
  if (!DisplayNamed()) {
    NoDisplay(ProgramName(path));
    return false;
  }
  if (qApp) return true;  // started already
  QApplication* app = OpenDisplay(path);
  app->setQuitOnLastWindowClosed(false);
  KeepNoSettings();
  UseDialogFontSize();
  LoadGermanTranslation(app);
  RouteSignals();
  RouteSessionEnd(app);
  return true;
}
