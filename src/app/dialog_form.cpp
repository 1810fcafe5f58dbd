#include "app/dialog_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QVBoxLayout>
#include <climits>

#include "app/print.h"
#include "app/qt_question_port.h"
#include "app/real_edit_widget.h"
#include "base/question_port.h"

namespace tessmar::app {

namespace {

// Radio groups for short item lists, combo boxes for long ones.
constexpr std::size_t kMaxRadioItems = 4;
// A text field grows with its text up to this width (a form stays on a
// 1280-pixel screen).
constexpr int kMaxTextEditWidth = 900;

int IntBound(const std::optional<Real>& v, int fallback) {
  if (!v) return fallback;
  if (*v <= INT_MIN) return INT_MIN;
  if (*v >= INT_MAX) return INT_MAX;
  return static_cast<int>(*v);
}

// A caption that names nothing by itself ("+", "/", "") gives way to the
// field's name.
QString RefusalCaption(const Field& f) {
  const QString caption = QString::fromStdString(StripAmpersands(f.Caption())).trimmed();
  for (const QChar c : caption)
    if (c.isLetter()) return caption;
  return QString::fromStdString(f.Name());
}

// True when `field` is the value of one of the items of the choice `choice`:
// its caption is the item's ("T0 =" after the boundary choice "T0 =", "T' = 0" ...).
bool NamedByItem(const Field& choice, const Field& field) {
  if (choice.Kind() != FieldKind::Choice) return false;
  const QString caption = QString::fromStdString(StripAmpersands(field.Caption())).trimmed();
  if (caption.isEmpty()) return false;
  for (const std::string& item : choice.Items())
    if (QString::fromStdString(StripAmpersands(item)).trimmed() == caption) return true;
  return false;
}

std::map<const DialogModel*, DialogForm*>& OpenForms() {
  static std::map<const DialogModel*, DialogForm*> forms;
  return forms;
}

}  // namespace

QString RefusalText(const QString& caption, const QString& reason) {
  QString text = "Needs attention: " + caption;
  if (!reason.isEmpty()) text += QString::fromUtf8(" \u2014 ") + reason;
  return text;
}

FieldEditors::FieldEditors(DialogModel& model, QuestionPort* port, QWidget* owner)
    : QObject(owner), model_(model), port_(port), owner_(owner) {}

QWidget* FieldEditors::Editor(const std::string& name) {
  auto it = entries_.find(name);
  if (it != entries_.end()) return it->second.editor;
  Entry e;
  e.field = &model_.At(name);
  auto& stored = entries_[name] = e;
  Create(stored);
  Show(stored);
  return stored.editor;
}

QLabel* FieldEditors::Label(const std::string& name) {
  Editor(name);
  return entries_[name].label;
}

QWidget* FieldEditors::Create(Entry& e) {
  Field& f = *e.field;
  const QString caption = QString::fromStdString(f.Caption());
  const QString help = QString::fromStdString(f.HelpText());
  const std::string name = f.Name();
  switch (f.Kind()) {
    case FieldKind::Real: {
      auto* w = new RealEditWidget(port_, owner_);
      if (f.Format()) w->Logic().SetStringFormat(*f.Format());
      connect(w, &RealEditWidget::edited, this, [this, name, w] {
        auto& en = entries_[name];
        Real v = 0;
        try {
          v = w->Value();
        } catch (const std::exception&) {
          Show(en);
          return;
        }
        Commit(en, v);
      });
      e.editor = w;
      break;
    }
    case FieldKind::Integer: {
      auto* w = new QSpinBox(owner_);
      w->setRange(IntBound(f.Min(), -1000000000), IntBound(f.Max(), 1000000000));
      w->setKeyboardTracking(false);  // one change per Enter, arrow or exit, not per digit
      connect(w, &QSpinBox::valueChanged, this, [this, name](int v) {
        if (!syncing_) Commit(entries_[name], static_cast<long long>(v));
      });
      e.editor = w;
      break;
    }
    case FieldKind::Check: {
      auto* w = new QCheckBox(caption, owner_);
      connect(w, &QCheckBox::clicked, this, [this, name](bool on) { Commit(entries_[name], on); });
      e.editor = w;
      break;
    }
    case FieldKind::Choice: {
      if (f.Items().size() <= kMaxRadioItems) {
        auto* box = new QGroupBox(caption, owner_);
        auto* lay = new QHBoxLayout(box);
        lay->setContentsMargins(6, 2, 6, 2);
        e.group = new QButtonGroup(box);
        e.group->setExclusive(false);  // so that "none chosen" (-1) can be shown
        for (std::size_t i = 0; i < f.Items().size(); ++i) {
          auto* r = new QRadioButton(QString::fromStdString(f.Items()[i]), box);
          r->setAutoExclusive(false);
          e.group->addButton(r, static_cast<int>(i));
          lay->addWidget(r);
        }
        lay->addStretch();
        connect(e.group, &QButtonGroup::idClicked, this, [this, name](int id) {
          if (!syncing_) Commit(entries_[name], static_cast<long long>(id));
        });
        e.editor = box;
      } else {
        auto* w = new QComboBox(owner_);
        for (const auto& item : f.Items())
          w->addItem(QString::fromStdString(StripAmpersands(item)));
        connect(w, &QComboBox::activated, this,
                [this, name](int i) { Commit(entries_[name], static_cast<long long>(i)); });
        e.editor = w;
      }
      break;
    }
    case FieldKind::Text: {
      if (f.ReadOnly()) {  // a label the model writes
        auto* l = new QLabel(owner_);
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        e.editor = l;
        break;
      }
      auto* w = new QLineEdit(owner_);
      connect(w, &QLineEdit::editingFinished, this, [this, name, w] {
        if (!w->isModified()) return;
        w->setModified(false);
        Commit(entries_[name], w->text().toStdString());
      });
      e.editor = w;
      break;
    }
    case FieldKind::Button: {
      auto* w = new QPushButton(caption, owner_);
      w->setAutoDefault(false);
      connect(w, &QPushButton::clicked, this, [this, name] {
        auto& en = entries_[name];
        if (busy_) return;
        CommitPending();
        busy_ = true;
        // A reason left from an earlier refusal is not this press's.
        model_.SetFocus(model_.Focus());
        try {
          en.field->Press();
        } catch (const std::exception& ex) {
          if (port_) port_->Inform(ex.what(), MessageKind::Error);
        }
        busy_ = false;
        Refresh();
        FocusModelField();
        if (AfterExit) AfterExit(en.field->Name());
        emit fieldExited(QString::fromStdString(en.field->Name()));
      });
      e.editor = w;
      break;
    }
  }
  e.editor->setObjectName(QString::fromStdString(name));
  e.editor->setToolTip(help);
  e.editor->setStatusTip(help);  // in the status bar while the pointer is over it
  if (f.Kind() == FieldKind::Real || f.Kind() == FieldKind::Integer ||
      (f.Kind() == FieldKind::Text && !f.ReadOnly()) ||
      (f.Kind() == FieldKind::Choice && f.Items().size() > kMaxRadioItems)) {
    e.label = new QLabel(caption, owner_);
    e.label->setBuddy(e.editor);
    e.label->setToolTip(help);
    e.label->setStatusTip(help);  // the caption explained while the pointer is over it
  }
  return e.editor;
}

void FieldEditors::Commit(Entry& e, const FieldValue& value) {
  if (busy_) return;  // a question of another field's rule is open
  busy_ = true;
  try {
    e.field->Set(value);
  } catch (const FieldError& err) {
    if (port_) port_->Inform(err.what(), MessageKind::Warning);
    model_.SetFocus(e.field->Name());
  } catch (const std::exception& err) {
    if (port_) port_->Inform(err.what(), MessageKind::Error);
  }
  busy_ = false;
  Refresh();
  if (AfterExit) AfterExit(e.field->Name());
  emit fieldExited(QString::fromStdString(e.field->Name()));
}

void FieldEditors::Show(Entry& e) {
  const Field& f = *e.field;
  syncing_ = true;
  const FieldValue v = f.Get();
  switch (f.Kind()) {
    case FieldKind::Real: {
      auto* w = static_cast<RealEditWidget*>(e.editor);
      if (!w->Modified() || !w->hasFocus()) w->SetValue(std::get<Real>(v));
      break;
    }
    case FieldKind::Integer:
      static_cast<QSpinBox*>(e.editor)->setValue(static_cast<int>(std::get<long long>(v)));
      break;
    case FieldKind::Check: static_cast<QCheckBox*>(e.editor)->setChecked(std::get<bool>(v)); break;
    case FieldKind::Choice: {
      const int i = static_cast<int>(std::get<long long>(v));
      if (e.group) {
        for (QAbstractButton* b : e.group->buttons()) b->setChecked(e.group->id(b) == i);
      } else {
        static_cast<QComboBox*>(e.editor)->setCurrentIndex(i);
      }
      break;
    }
    case FieldKind::Text: {
      if (auto* l = qobject_cast<QLabel*>(e.editor)) {
        l->setText(QString::fromStdString(std::get<std::string>(v)));
        break;
      }
      auto* w = static_cast<QLineEdit*>(e.editor);
      if (!w->isModified()) w->setText(QString::fromStdString(std::get<std::string>(v)));
      // Wide enough for its text (a save directory), within the screen.
      QStyleOptionFrame opt;
      opt.initFrom(w);
      const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, w);
      w->setMinimumWidth(std::min(kMaxTextEditWidth,
                                  w->fontMetrics().horizontalAdvance(w->text()) + 2 * frame + 10));
      break;
    }
    case FieldKind::Button: break;
  }
  e.editor->setEnabled(f.Enabled());
  e.editor->setVisible(f.Visible() && !e.stayHidden);
  if (e.label) {
    e.label->setEnabled(f.Enabled());
    e.label->setVisible(f.Visible());
  }
  syncing_ = false;
}

void FieldEditors::Refresh() {
  for (auto& [name, e] : entries_) Show(e);
}

void FieldEditors::FocusModelField() {
  auto it = entries_.find(model_.Focus());
  if (it == entries_.end() || !it->second.editor->isVisible()) return;
  QWidget* w = it->second.editor;
  if (it->second.group && !it->second.group->buttons().isEmpty())
    w = it->second.group->buttons().front();
  w->setFocus(Qt::OtherFocusReason);
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
}

std::string FieldEditors::FieldAt(const QWidget* w) const {
  for (; w != nullptr; w = w->parentWidget())
    for (const auto& [name, e] : entries_)
      if (e.editor == w) return name;
  return {};
}

void FieldEditors::CommitPending() {
  for (auto& [name, e] : entries_) {
    if (auto* r = qobject_cast<RealEditWidget*>(e.editor); r && r->Modified()) {
      Real v = r->Value();
      Commit(e, v);
    } else if (auto* t = qobject_cast<QLineEdit*>(e.editor);
               t && e.field->Kind() == FieldKind::Text && t->isModified()) {
      t->setModified(false);
      Commit(e, t->text().toStdString());
    }
  }
}

void FieldEditors::StandIn(const std::string& name) {
  Editor(name);
  Entry& e = entries_[name];
  e.stayHidden = true;
  e.editor->hide();
}

void FieldEditors::Choose(const std::string& name, int index) {
  Editor(name);
  Commit(entries_[name], static_cast<long long>(index));
}

void FieldEditors::DropLabel(const std::string& name) {
  Editor(name);
  Entry& e = entries_[name];
  delete e.label;
  e.label = nullptr;
}

void FieldEditors::Enter(const std::string& name, const QString& text) {
  Editor(name);
  Entry& e = entries_[name];
  if (busy_) return;
  busy_ = true;
  try {
    e.field->SetText(text.toStdString());
  } catch (const FieldError& err) {
    if (port_) port_->Inform(err.what(), MessageKind::Warning);
  }
  busy_ = false;
  Refresh();
  if (AfterExit) AfterExit(name);
  emit fieldExited(QString::fromStdString(name));
}

// ---------------------------------------------------------------------------

DialogForm::DialogForm(DialogModel& model, QuestionPort* port, DialogFormOptions options,
                       QWidget* parent)
    : QDialog(parent), model_(model), port_(port), options_(std::move(options)) {
  setWindowTitle(QString::fromStdString(model.Caption()));
  setObjectName(QString::fromStdString(model.Key()));
  editors_ = new FieldEditors(model, port, this);
  OpenForms()[&model_] = this;

  auto* outer = new QVBoxLayout(this);
  grid_ = new QGridLayout;
  grid_->setHorizontalSpacing(10);
  grid_->setVerticalSpacing(4);
  outer->addLayout(grid_);

  std::vector<QPushButton*> fieldButtons;
  for (const Field& f : model.Fields()) {
    if (std::find(options_.hidden.begin(), options_.hidden.end(), f.Name()) !=
        options_.hidden.end())
      continue;
    QWidget* w = editors_->Editor(f.Name());
    if (f.Name() == options_.tabs && f.Kind() == FieldKind::Choice) {
      AddTabs(f);
      continue;
    }
    if (auto it = options_.buttonAsCaption.find(f.Name()); it != options_.buttonAsCaption.end()) {
      captionButtons_[it->second] = w;
      editors_->DropLabel(it->second);
    } else if (f.Kind() == FieldKind::Button) {
      fieldButtons.push_back(static_cast<QPushButton*>(w));
    } else {
      gridFields_.push_back(&f);
    }
  }
  LayOutFields();

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : fieldButtons) buttons->addWidget(b);
  for (const auto& extra : options_.extras) {
    auto* b = new QPushButton(extra.caption, this);
    b->setAutoDefault(false);
    if (!extra.control.empty()) controls_[extra.control] = b;
    connect(b, &QPushButton::clicked, this, [this, run = extra.run] {
      editors_->CommitPending();
      run();
      editors_->Refresh();
      LayOutFields();
      editors_->FocusModelField();
    });
    buttons->addWidget(b);
  }
  buttons->addStretch();
  if (options_.okButton) {
    ok_ = new QPushButton("&OK", this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &DialogForm::PressOk);
    buttons->addWidget(ok_);
  }
  cancel_ = new QPushButton("Cancel", this);
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(cancel_);
  if (options_.printButton) {
    print_ = new QPushButton("&Print", this);
    print_->setAutoDefault(false);
    connect(print_, &QPushButton::clicked, this, [this] { Print(); });
    buttons->addWidget(print_);
  }
  hint_ = new QLabel(this);
  hint_->setStyleSheet("color: #a00000;");
  hint_->hide();
  outer->addWidget(hint_);
  outer->addLayout(buttons);
  connect(editors_, &FieldEditors::fieldExited, this, [this](const QString& name) {
    hint_->hide();
    // A button of the dialog whose action a check refused (a page's own OK,
    // PreHt, "&Add layer") says why, as OK does.
    const Field* f = model_.Find(name.toStdString());
    if (f && f->Kind() == FieldKind::Button && !model_.FocusReason().empty()) ShowRefusal();
  });
  if (options_.packVisible)
    connect(editors_, &FieldEditors::fieldExited, this, [this] { LayOutFields(); });

  if (options_.buttonEnds) {
    connect(editors_, &FieldEditors::fieldExited, this, [this](const QString& name) {
      const Field* f = model_.Find(name.toStdString());
      if (!f || f->Kind() != FieldKind::Button) return;
      const int end = options_.buttonEnds(f->Name());
      if (end > 0) accept();
      if (end < 0) reject();
    });
  }
}

DialogForm::~DialogForm() {
  auto& forms = OpenForms();
  auto it = forms.find(&model_);
  if (it != forms.end() && it->second == this) forms.erase(it);
}

DialogForm* DialogForm::OpenFormOf(const DialogModel& model) {
  auto it = OpenForms().find(&model);
  return it == OpenForms().end() ? nullptr : it->second;
}

// The choice `f` as a row of tabs at the top of the form, in place of its
// editor; the tabs follow the model's value after every field is left, so a
// page the model refuses stays unchosen.
void DialogForm::AddTabs(const Field& f) {
  tabBar_ = new QTabBar(this);
  tabBar_->setObjectName(QString::fromStdString(f.Name()) + "Tabs");
  tabBar_->setExpanding(false);
  tabBar_->setToolTip(QString::fromStdString(f.HelpText()));
  for (const std::string& item : f.Items()) tabBar_->addTab(QString::fromStdString(item));
  editors_->StandIn(f.Name());
  editors_->DropLabel(f.Name());
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, tabBar_);
  const std::string name = f.Name();
  auto follow = [this, name] {
    const Field* choice = model_.Find(name);
    if (!choice) return;
    const QSignalBlocker block(tabBar_);
    tabBar_->setCurrentIndex(static_cast<int>(std::get<long long>(choice->Get())));
  };
  follow();
  connect(tabBar_, &QTabBar::currentChanged, this, [this, name, follow](int i) {
    if (i < 0) return;
    editors_->Choose(name, i);
    follow();
    LayOutFields();
  });
  connect(editors_, &FieldEditors::fieldExited, this, [follow] { follow(); });
}

void DialogForm::LayOutFields() {
  std::vector<bool> visible;
  for (const Field* f : gridFields_) visible.push_back(f->Visible());
  const bool first = gridColumns_ == 0;
  if (!first && (!options_.packVisible || visible == placedVisible_)) return;
  placedVisible_ = visible;
  // The widget in the caption cell of a field: its label, or the button
  // standing as its caption.
  auto captionOf = [this](const std::string& name) -> QWidget* {
    if (auto it = captionButtons_.find(name); it != captionButtons_.end()) return it->second;
    return editors_->Label(name);
  };
  for (const Field* f : gridFields_) {
    grid_->removeWidget(editors_->Editor(f->Name()));
    if (QWidget* c = captionOf(f->Name())) grid_->removeWidget(c);
  }
  for (int c = 0; c < gridColumns_; ++c) grid_->setColumnStretch(c, 0);

  const int perColumn = std::max(1, options_.rowsPerColumn);
  // The field placed after field i, or null.
  auto next = [&](std::size_t i) -> const Field* {
    for (std::size_t j = i + 1; j < gridFields_.size(); ++j)
      if (!options_.packVisible || visible[j]) return gridFields_[j];
    return nullptr;
  };
  int row = 0, col = 0;
  for (std::size_t i = 0; i < gridFields_.size(); ++i) {
    if (options_.packVisible && !visible[i]) continue;
    const std::string& name = gridFields_[i]->Name();
    // A choice and the field one of its items names ("T0 =" of "0 Bound")
    // share a column: the choice does not end one.
    const bool keepWithNext =
        row == perColumn - 1 && row > 0 && next(i) && NamedByItem(*gridFields_[i], *next(i));
    if (row == perColumn || keepWithNext) {
      row = 0;
      col += 2;
    }
    QWidget* w = editors_->Editor(name);
    if (QWidget* c = captionOf(name)) {
      grid_->addWidget(c, row, col, qobject_cast<QLabel*>(c) ? Qt::AlignRight : Qt::Alignment());
      grid_->addWidget(w, row, col + 1);
    } else {
      grid_->addWidget(w, row, col, 1, 2);
    }
    ++row;
  }
  gridColumns_ = col + 2;
  for (int c = 1; c < gridColumns_; c += 2) grid_->setColumnStretch(c, 1);
  if (!first) adjustSize();
}

void DialogForm::showEvent(QShowEvent* event) {
  editors_->Refresh();
  LayOutFields();
  QDialog::showEvent(event);
  editors_->FocusModelField();
}

bool DialogForm::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    if (auto* qt = dynamic_cast<QtQuestionPort*>(port_))
      qt->ShowStatus(static_cast<QStatusTipEvent*>(event)->tip(), 0);
    return true;
  }
  return QDialog::event(event);
}

void DialogForm::PressOk() {
  editors_->CommitPending();
  // Enter from a field's editor: the model may only move the focus on.
  if (options_.enterKey) {
    const std::string field = editors_->FieldAt(focusWidget());
    if (!field.empty() && options_.enterKey(field)) {
      editors_->Refresh();
      LayOutFields();
      editors_->FocusModelField();
      return;
    }
  }
  int close = 1;
  if (options_.accept) {
    try {
      close = options_.accept();
    } catch (const std::exception& e) {
      if (port_) port_->Inform(e.what(), MessageKind::Error);
      close = 0;
    }
  }
  editors_->Refresh();
  LayOutFields();
  if (close > 0) {
    accept();
  } else if (close < 0) {
    reject();
  } else {
    editors_->FocusModelField();
    ShowRefusal();
  }
}

// A check refused OK and moved the focus: name the control in the dialog (no
// message box, the focus is the answer) with the reason the check gave, or
// else the field's range or help text, and focus it when it is a button.
// The same line goes to the status bar.
void DialogForm::ShowRefusal() {
  const std::string& name = model_.Focus();
  if (name.empty()) return;
  QString caption = QString::fromStdString(name);
  std::string reason = model_.FocusReason();
  if (const Field* f = model_.Find(name)) {
    caption = RefusalCaption(*f);
    if (reason.empty()) reason = f->RangeText();
    if (reason.empty()) reason = f->HelpText();
  }
  if (auto it = controls_.find(name); it != controls_.end()) {
    caption = QString(it->second->text()).remove('&');
    it->second->setFocus(Qt::OtherFocusReason);
  }
  hint_->setText(RefusalText(caption, QString::fromStdString(reason)));
  hint_->show();
  if (auto* qt = dynamic_cast<QtQuestionPort*>(port_)) qt->ShowStatus(hint_->text(), 10000);
}

QAbstractButton* DialogForm::FindButton(const QString& caption) const {
  const QString wanted = QString(caption).remove('&');
  for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) continue;
    if (QString(b->text()).remove('&') == wanted) return b;
  }
  return nullptr;
}

std::vector<QAbstractButton*> DialogForm::ButtonsToHide() const {
  std::vector<QAbstractButton*> out;
  for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
    if (!qobject_cast<QPushButton*>(b)) continue;  // checks and radio items are settings
    if (!options_.hideWhenPrinting || options_.hideWhenPrinting(b)) out.push_back(b);
  }
  return out;
}

bool DialogForm::Print() {
  return PrintDialogForm(this, ButtonsToHide());
}

}  // namespace tessmar::app
