// Requesters, message boxes and the shell, all through one handler; the
// default handler shows Qt's own dialogs (their texts German, as loaded at
// start-up).
#include "platform/gui/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

#include "platform/gui/gadget_impl.h"

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

FileFilter ParseGroup(const std::string& group) {
  const size_t colon = group.rfind(':');
  if (colon == std::string::npos) return {group, {}};
  FileFilter filter{group.substr(0, colon), {}};
  for (const std::string& part : Split(group.substr(colon + 1), ',')) {
    std::string extension = Trimmed(part);
    if (!extension.empty()) filter.extensions.push_back(std::move(extension));
  }
  return filter;
}

// Qt reads a name filter's patterns from its last parentheses; the
// description itself is shown through the type list instead (see below).
QString NameFilterFor(const FileFilter& filter) {
  QStringList patterns;
  for (const std::string& extension : filter.extensions)
    patterns << (extension == "*" ? QStringLiteral("*") : QStringLiteral("*.") + ToQt(extension));
  if (patterns.isEmpty()) patterns << QStringLiteral("*");
  return ToQt(filter.description) + QStringLiteral(" (") + patterns.join(' ') + ')';
}

// A description such as "Bilder (*.png, *.jp(e)g)" is shown as written:
// the type list's entries are relabelled after Qt took the patterns.
void ShowDescriptions(QFileDialog& dialog, const std::vector<FileFilter>& filters) {
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  if (!types) return;
  for (int i = 0; i < types->count() && i < static_cast<int>(filters.size()); ++i)
    types->setItemText(i, ToQt(filters[static_cast<size_t>(i)].description));
}

void StartIn(QFileDialog& dialog, const std::string& initialPath) {
  if (initialPath.empty()) return;
  const QFileInfo initial(ToQt(initialPath));
  if (initial.isDir()) dialog.setDirectory(initial.absoluteFilePath());
  else dialog.selectFile(initial.absoluteFilePath());
}

// The owner: the active window, unless it is hidden. Qt can still name a
// window active after it was hidden (an activation that arrived late); a
// requester owned by it is never activated and its name field gets no keys.
QWidget* Owner() {
  QWidget* active = QApplication::activeWindow();
  return active && active->isVisible() ? active : nullptr;
}

int ShowMessageBox(const std::string& caption, const std::string& text, bool question) {
  const QMessageBox::StandardButtons buttons =
      question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
  QMessageBox box(QMessageBox::Information, ToQt(caption), ToQt(text), buttons,
                  Owner());
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (question) {
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);  // Escape and the close box
  }
  return box.exec() == QMessageBox::Ok ? 1 : 0;
}

class QtDialogs : public DialogHandler {
 public:
  std::string RequestFile(const std::string& title, const std::string& filter, int save,
                          const std::string& initialPath) override {
    QFileDialog dialog(Owner(), ToQt(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const std::vector<FileFilter> filters = ParseFileFilter(filter);
    QStringList nameFilters;
    for (const FileFilter& group : filters) nameFilters << NameFilterFor(group);
    if (!nameFilters.isEmpty()) dialog.setNameFilters(nameFilters);
    StartIn(dialog, initialPath);
    ShowDescriptions(dialog, filters);

    const QString workingFolder = QDir::currentPath();
    const bool chosen = dialog.exec() == QDialog::Accepted;
    if (QDir::currentPath() != workingFolder) QDir::setCurrent(workingFolder);
    const QStringList files = dialog.selectedFiles();
    return chosen && !files.isEmpty() ? FromQt(files.first()) : std::string();
  }

  void Notify(const std::string& caption, const std::string& text) override {
    ShowMessageBox(caption, text, false);
  }

  int Confirm(const std::string& caption, const std::string& text) override {
    return ShowMessageBox(caption, text, true);
  }

  void OpenURL(const std::string& absolutePath) override {
    QDesktopServices::openUrl(QUrl::fromLocalFile(ToQt(absolutePath)));
  }
};

DialogHandler& DefaultHandler() {
  static QtDialogs dialogs;
  return dialogs;
}

DialogHandler*& CurrentHandler() {
  static DialogHandler* handler = &DefaultHandler();
  return handler;
}

std::string& Title() {
  static std::string title;
  return title;
}

}  // namespace

void SetAppTitle(const std::string& title) { Title() = title; }
const std::string& AppTitle() { return Title(); }

void SetDialogHandler(DialogHandler* handler) {
  CurrentHandler() = handler ? handler : &DefaultHandler();
}

std::string RequestFile(const std::string& title, const std::string& filter, int save,
                        const std::string& initialPath) {
  return CurrentHandler()->RequestFile(title, filter, save, initialPath);
}

void Notify(const std::string& text, int /*serious*/) {
  CurrentHandler()->Notify(AppTitle(), text);
}

int Confirm(const std::string& text, int /*serious*/) {
  return CurrentHandler()->Confirm(AppTitle(), text) ? 1 : 0;
}

void OpenURL(const std::string& path) {
  const QFileInfo file(ToQt(path));  // relative to the current directory
  CurrentHandler()->OpenURL(FromQt(file.absoluteFilePath()));
}

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
  std::vector<FileFilter> groups;
  for (const std::string& group : Split(filter, ';'))
    if (!Trimmed(group).empty()) groups.push_back(ParseGroup(group));
  return groups;
}
