/*
 * Implements the desktop question port: for each question, message, file choice or directory
 * choice, it first tries the matching scripting hook and opens a Qt dialog only when the hook is
 * empty or defers. Questions with their answers, messages and sounds are appended to records that
 * tests and run files read back. Free helpers turn "name|patterns" filter strings into Qt's ";;"
 * form, map the chosen filter back to a 1-based index, and append a default extension. lastDir_ is
 * updated after each non-empty choice and is the last fallback of StartDirectory.
 */
#include "app/qt_question_port.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>

namespace tessmar::app {

namespace {

QMessageBox::StandardButton ToQt(Button b) {
  switch (b) {
    case Button::Ok: return QMessageBox::Ok;
    case Button::Cancel: return QMessageBox::Cancel;
    case Button::Yes: return QMessageBox::Yes;
    case Button::No: return QMessageBox::No;
    case Button::Retry: return QMessageBox::Retry;
    case Button::Abort: return QMessageBox::Abort;
    case Button::Ignore: return QMessageBox::Ignore;
    case Button::YesToAll: return QMessageBox::YesToAll;
    case Button::NoToAll: return QMessageBox::NoToAll;
  }
  // Reached only for a value outside the enum.
  return QMessageBox::NoButton;
}

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Confirmation: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// Closing a box without a button: Cancel when offered, else the last button.
Button Dismissed(const ButtonSet& buttons) {
  // Example: with {Yes, No} offered, closing the box answers No.
  if (buttons.Has(Button::Cancel)) return Button::Cancel;
  // An empty set answers Ok, matching the lone Ok button that Ask adds.
  return buttons.Items().empty() ? Button::Ok : buttons.Items().back();
}

}  // namespace

QString QtFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  // Parts are read in pairs. "Data|*.dat;*.txt" becomes "Data (*.dat *.txt)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    out << parts[i] + " (" + patterns + ")";
  }
  // An odd, non-empty trailing part is kept as a filter just as it is.
  if (parts.size() % 2 == 1 && !parts.back().isEmpty()) out << parts.back();
  return out.join(";;");
}

int FilterIndexOf(const QString& qtFilter, const QString& selected) {
  const QStringList items = qtFilter.split(";;");
  const qsizetype i = items.indexOf(selected);
  // Example: in "A (*.a);;B (*.b)", "B (*.b)" gives 2; a filter that is not found gives 1.
  return i < 0 ? 1 : static_cast<int>(i) + 1;
}

std::string WithDefaultExtension(const std::string& name, const std::string& ext) {
  if (name.empty() || ext.empty()) return name;
  // "run.dat" is kept as it is, while "run" with "dat" becomes "run.dat".
  if (!QFileInfo(QString::fromStdString(name)).suffix().isEmpty()) return name;
  return name + "." + ext;
}

QString SoundNote(Sound sound) {
  switch (sound) {
    case Sound::Question: return "End time reached";
    case Sound::Exclamation: return "Run finished";
    case Sound::Error:
    // Error and Beep give an empty note, so Notify only beeps for them.
    case Sound::Beep: break;
  }
  return {};
}

Button QtQuestionPort::Ask(std::string_view text, ButtonSet buttons, MessageKind kind) {
  const std::string question(text);
  std::optional<Button> answer;
  // A hook that returns nullopt falls through to the message box.
  if (Answer) answer = Answer(question, buttons);
  if (!answer) {
    QMessageBox box(IconOf(kind), QApplication::applicationName(), QString::fromStdString(question),
                    QMessageBox::NoButton, parent_);
    for (Button b : buttons.Items()) box.addButton(ToQt(b));
    if (buttons.Items().empty()) box.addButton(QMessageBox::Ok);
    // Esc maps to Cancel only when Cancel is offered.
    if (buttons.Has(Button::Cancel)) box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // The Dismissed answer stands unless the clicked button matches one of the offered buttons, as
    // when the box is closed without a button.
    answer = Dismissed(buttons);
    const auto pressed = box.standardButton(box.clickedButton());
    for (Button b : buttons.Items())
      if (ToQt(b) == pressed) answer = b;
  }
  // The answer is recorded whether it came from the hook or the box.
  asked_.emplace_back(question, *answer);
  return *answer;
}

void QtQuestionPort::Inform(std::string_view text, MessageKind kind) {
  const std::string message(text);
  // The message is recorded before the hook runs, so messages the hook handles are recorded too.
  messages_.push_back(message);
  if (Message && Message(message, kind)) return;
  QMessageBox box(IconOf(kind), QApplication::applicationName(), QString::fromStdString(message),
                  QMessageBox::Ok, parent_);
  box.exec();
}

std::string QtQuestionPort::StartDirectory(const FileRequest& r) const {
  if (!r.initialDir.empty()) return r.initialDir;
  const QFileInfo suggested(QString::fromStdString(r.fileName));
  // A relative suggested name gives no directory, so the lookup moves on to the save directory.
  if (!r.fileName.empty() && suggested.isAbsolute()) return suggested.path().toStdString();
  if (SaveDir) {
    const std::string dir = SaveDir();
    // The save directory is used only while it exists as a directory.
    if (!dir.empty() && QFileInfo(QString::fromStdString(dir)).isDir()) return dir;
  }
  return lastDir_;
}

std::optional<FileAnswer> QtQuestionPort::ChooseFile(const FileRequest& request) {
  FileRequest r = request;
  // The hook and the dialog both receive the copy with its start directory filled in.
  r.initialDir = StartDirectory(request);
  std::optional<FileAnswer> a = File ? File(r) : ChooseFileInDialog(r);
  // A cancel or an empty name leaves lastDir_ as it was.
  if (a && !a->fileName.empty())
    lastDir_ = QFileInfo(QString::fromStdString(a->fileName)).absolutePath().toStdString();
  return a;
}

std::optional<FileAnswer> QtQuestionPort::ChooseFileInDialog(const FileRequest& r) {
  const QString filter = QtFilter(r.filter);
  const QStringList filters = filter.split(";;");
  QString selected;
  // filterIndex is 1-based; an index out of range preselects no filter.
  if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) selected = filters[r.filterIndex - 1];
  QString start = QString::fromStdString(r.fileName);
  if (!r.initialDir.empty() && QFileInfo(start).isRelative())
    start = QString::fromStdString(r.initialDir) + "/" + start;
  QString name;
  if (r.mode == FileMode::Save) {
    QFileDialog::Options opts;
    if (!r.overwritePrompt) opts |= QFileDialog::DontConfirmOverwrite;
    name = QFileDialog::getSaveFileName(parent_, QString::fromStdString(r.title), start, filter,
                                        &selected, opts);
  } else {
    name = QFileDialog::getOpenFileName(parent_, QString::fromStdString(r.title), start, filter,
                                        &selected);
  }
  // An empty name means the dialog was cancelled.
  if (name.isEmpty()) return std::nullopt;
  FileAnswer a;
  a.fileName = WithDefaultExtension(name.toStdString(), r.defaultExt);
  a.filterIndex = FilterIndexOf(filter, selected);
  return a;
}

std::optional<std::string> QtQuestionPort::ChooseDirectory(std::string_view title,
                                                           std::string_view initialDir) {
  FileRequest where;
  where.initialDir = initialDir;
  // Only initialDir is set, so an empty one falls back to the save directory and then to the last
  // directory.
  const std::string start = StartDirectory(where);
  std::optional<std::string> chosen;
  if (Directory) {
    chosen = Directory(std::string(title), start);
  } else {
    const QString dir = QFileDialog::getExistingDirectory(
        parent_, QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())),
        QString::fromStdString(start));
    if (!dir.isEmpty()) chosen = dir.toStdString();
  }
  // An empty answer leaves lastDir_ unchanged.
  if (chosen && !chosen->empty()) lastDir_ = *chosen;
  return chosen;
}

void QtQuestionPort::Notify(Sound sound) {
  sounds_.push_back(sound);
  // Every sound beeps; the ones that have a note also show it in the status bar for 5 seconds.
  QApplication::beep();
  const QString note = SoundNote(sound);
  if (!note.isEmpty()) ShowStatus(note, 5000);
}

void QtQuestionPort::ShowStatus(const QString& text, int timeoutMs) {
  lastStatus_ = text;
  // The text is kept for LastStatus even when no status bar is attached.
  if (status_) status_->showMessage(text, timeoutMs);
}

void QtQuestionPort::PumpEvents() {
  // The hook runs before pending events are processed.
  if (BeforePump) BeforePump();
  QCoreApplication::processEvents();
}

}  // namespace tessmar::app
