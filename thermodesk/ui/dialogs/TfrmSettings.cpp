/*
 * Builds the program settings dialog, where the presenter holds the values. Each user edit is
 * forwarded to ProgramSettingsPresenter, and Sync copies the presenter's view back into the
 * widgets. Prepare must run before each show: it refills the presenter from the current settings
 * and resets the password mask. Run calls Prepare, executes the dialog modally and returns the
 * presenter's choice only on OK. While the dialog is open, only a protocol choice calls Sync; the
 * other edits flow one way into the presenter.
 */
#include "thermodesk/ui/dialogs/TfrmSettings.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "thermodesk/ui/dialogs/FieldEdit.h"
#include "thermodesk/ui/dialogs/PlantDialog.h"

namespace thermodesk::ui {
namespace {

// Minimum client size in logical pixels; the constructor enlarges it only when the layout's
// minimum size hint needs more.
constexpr QSize kClientSize{266, 312};

// Makes a named combo box in a 10 pt font holding the given items in order. `editable` lets the
// user type a value that is not in the list, as the port box allows.
QComboBox* List(QWidget* parent, const char* name, const std::vector<std::string>& items, bool editable) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(editable);
    QFont font = list->font();
    font.setPointSize(10);
    list->setFont(font);
    for (const auto& item : items) list->addItem(QString::fromStdString(item));
    return list;
}

// Makes a frameless line edit in the system's fixed-pitch font at 10 pt, for the remote host,
// login and password.
QLineEdit* PlainEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFrame(false);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    edit->setFont(font);
    return edit;
}

}  // namespace

// The presenter is built from the port list before any widget, because the combo boxes below are
// filled from its view.
TfrmSettings::TfrmSettings(QWidget* parent, std::vector<std::string> portList)
    : QDialog(parent), presenter_(std::move(portList)) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QString::fromUtf8(dialogs::kProgramSettingsTitle));
    SetDialogFrame(*this);
    const dialogs::ProgramSettingsView& view = presenter_.View();

    auto* layout = new QVBoxLayout(this);
    auto* link = new QFormLayout;
    port_ = List(this, "Edit_ComPort", view.ports, true);
    rate_ = List(this, "EditComSpeed", view.rates, false);
    // The protocol items come from a fixed table and are copied into a vector because List takes
    // one.
    std::vector<std::string> protocols(dialogs::kProtocolItems.begin(), dialogs::kProtocolItems.end());
    protocol_ = List(this, "CB_Protocol", protocols, false);
    link->addRow(new QLabel(QString::fromUtf8("Последовательный порт"), this));
    link->addRow(port_);
    link->addRow(rate_);
    link->addRow(new QLabel(QString::fromUtf8("Протокол"), this));
    link->addRow(protocol_);
    layout->addLayout(link);

    remotePanel_ = new QWidget(this);
    remotePanel_->setObjectName(QStringLiteral("PanelRemoteOPC"));
    auto* remote = new QFormLayout(remotePanel_);
    remote->setContentsMargins(0, 0, 0, 0);
    host_ = PlainEdit(remotePanel_, "EditRemoteHost");
    user_ = PlainEdit(remotePanel_, "EditRemoteLogin");
    password_ = PlainEdit(remotePanel_, "EditRemotePass");
    // Shown as dots unless asked for: a password on the screen is seen by everyone in the control room.
    password_->setEchoMode(QLineEdit::Password);
    showPassword_ = new QCheckBox(QString::fromUtf8("Показать"), remotePanel_);
    showPassword_->setObjectName(QStringLiteral("ShowRemotePass"));
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(password_);
    passwordRow->addWidget(showPassword_);
    remote->addRow(new QLabel(QString::fromUtf8("Адрес OPC сервера"), remotePanel_));
    remote->addRow(host_);
    remote->addRow(new QLabel(QString::fromUtf8("Имя пользователя"), remotePanel_));
    remote->addRow(user_);
    remote->addRow(new QLabel(QString::fromUtf8("Пароль"), remotePanel_));
    remote->addRow(passwordRow);
    layout->addWidget(remotePanel_);

    allowRunStop_ = new QCheckBox(QString::fromUtf8(dialogs::kAllowRunStopText), this);
    allowRunStop_->setObjectName(QStringLiteral("CB_AllowRunStop"));
    layout->addWidget(allowRunStop_);
    layout->addStretch();
    const OkCancel buttons = NewOkCancel(*this);
    layout->addLayout(buttons.row);

    // The port has two inputs: picking an entry passes its index, and typing passes the text.
    // editTextChanged also fires on programmatic changes, which is why Sync blocks the port box's
    // signals.
    connect(port_, &QComboBox::activated, this, [this](int index) { presenter_.ChoosePort(index); });
    connect(port_, &QComboBox::editTextChanged, this,
            [this](const QString& text) { presenter_.TypePort(text.toStdString()); });
    // activated is emitted only for user choices, so Sync setting the rate or protocol index does
    // not come back here.
    connect(rate_, &QComboBox::activated, this, [this](int index) { presenter_.ChooseRate(index); });
    connect(protocol_, &QComboBox::activated, this, [this](int index) {
        presenter_.ChooseProtocol(index);
        Sync();
    });
    // textEdited fires only on user typing, so the text Sync writes into these fields does not
    // feed back into the presenter.
    connect(host_, &QLineEdit::textEdited, this,
            [this](const QString& t) { presenter_.SetRemoteHost(t.toStdString()); });
    connect(user_, &QLineEdit::textEdited, this,
            [this](const QString& t) { presenter_.SetRemoteUser(t.toStdString()); });
    connect(password_, &QLineEdit::textEdited, this,
            [this](const QString& t) { presenter_.SetRemotePassword(t.toStdString()); });
    // Showing the password only changes the echo mode; the presenter never sees this box.
    connect(showPassword_, &QCheckBox::toggled, this,
            [this](bool shown) { password_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
    connect(allowRunStop_, &QCheckBox::toggled, this,
            [this](bool allow) { presenter_.SetAllowRunStop(allow); });
    // OK only closes the dialog as accepted; Run then reads the result from the presenter.
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(kClientSize.expandedTo(minimumSizeHint()));
}

void TfrmSettings::Prepare(const dialogs::ProgramSettings& current) {
    presenter_.Fill(current);
    // Unticking before each show masks the password again, because the toggled handler restores
    // Password echo when the box was ticked.
    showPassword_->setChecked(false);
    Sync();
}

std::optional<dialogs::ProgramSettings> TfrmSettings::Run(const dialogs::ProgramSettings& current) {
    Prepare(current);
    // Any ending other than OK yields nothing, even though the presenter may already hold the
    // edits; the next Prepare overwrites them.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return presenter_.Choice();
}

// Writes the whole view into the widgets: the selections, the enabled states, the remote login
// fields and the start/stop permission.
void TfrmSettings::Sync() {
    const dialogs::ProgramSettingsView& view = presenter_.View();
    const QSignalBlocker blockPort(port_);
    port_->setCurrentIndex(view.portIndex);
    // The edit text is set after the index, so a typed device path that is not in the list
    // survives setCurrentIndex replacing the text with the item's.
    port_->setEditText(QString::fromStdString(view.portText));
    rate_->setCurrentIndex(view.rateIndex);
    protocol_->setCurrentIndex(view.protocolIndex);
    port_->setEnabled(view.portEnabled);
    rate_->setEnabled(view.portEnabled);
    remotePanel_->setEnabled(view.remoteEnabled);
    SetTextKeepingCursor(host_, view.remoteHost);
    SetTextKeepingCursor(user_, view.remoteUser);
    SetTextKeepingCursor(password_, view.remotePassword);
    // setChecked emits toggled, so without the blocker the presenter would be told its own value
    // again.
    const QSignalBlocker blockAllow(allowRunStop_);
    allowRunStop_->setChecked(view.allowRunStop);
}

}  // namespace thermodesk::ui
