/*
 * Builds the device dialog's widgets once. Each Prepare points them at a new device through the
 * presenter. Every operator action goes to the presenter first, and Sync then copies the
 * presenter's view back onto all widgets, showing, hiding and enabling them. Signal blockers
 * around the programmatic updates keep Sync from feeding values back into the presenter.
 */
#include "thermodesk/ui/dialogs/TFormDeviceSettings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "thermodesk/ui/dialogs/FieldEdit.h"

namespace thermodesk::ui {
namespace {

using dialogs::DeviceField;

// The minimum client width; the layout's own minimum wins if it is larger.
constexpr int kClientWidth = 323;
constexpr int kFrameHeight = 32;  // title bar and borders of the outer height

QLabel* Caption(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);
}

}  // namespace

TFormDeviceSettings::TFormDeviceSettings(QWidget* parent, DialogChoosers& choosers, TfAdvancedSettings& units)
    : PlantDialog(parent), choosers_(choosers), units_(units) {
    setObjectName(QStringLiteral("FormDeviceSettings"));
    setWindowTitle(QString::fromUtf8(dialogs::kDeviceDialogTitle));
    // Made before any field, because Edit hands ok_ to each field as the target of Enter.
    const OkCancel buttons = NewOkCancel(*this);
    ok_ = buttons.ok;
    advanced_ = NewButton(this, "Button4", "Дополнительно");
    // Button4 joins the OK/Cancel row after those two.
    buttons.row->addWidget(advanced_);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    layout->addLayout(form);
    int row = 0;
    form->addWidget(Caption("Название", this), row, 0);
    form->addWidget(Edit(DeviceField::Caption, "Edit_Caption"), row++, 1);

    // The address panel and the OPC system panel take the same place.
    panelDorvi_ = new QWidget(this);
    panelDorvi_->setObjectName(QStringLiteral("Panel_DORVI"));
    auto* dorvi = new QHBoxLayout(panelDorvi_);
    dorvi->setContentsMargins(0, 0, 0, 0);
    dorvi->addWidget(Caption("Адрес (HEX)", panelDorvi_));
    QLineEdit* address = Edit(DeviceField::Address, "Edit_Preffix");
    address->setMaximumWidth(40);
    dorvi->addWidget(address);
    dorvi->addStretch();
    panelOpc_ = new QWidget(this);
    panelOpc_->setObjectName(QStringLiteral("Panel_OPC"));
    auto* opc = new QHBoxLayout(panelOpc_);
    opc->setContentsMargins(0, 0, 0, 0);
    opc->addWidget(Caption("Система OPC", panelOpc_));
    QLineEdit* system = Edit(DeviceField::OpcSystem, "EditOPCSystem");
    opc->addWidget(system);
    // Both panels share one grid cell, and Sync keeps exactly one of them visible.
    form->addWidget(panelDorvi_, row, 0, 1, 2);
    form->addWidget(panelOpc_, row++, 0, 1, 2);

    label12_ = Caption("Рабочая зона", this);
    label12_->setObjectName(QStringLiteral("Label12"));
    number_ = new QComboBox(this);
    number_->setObjectName(QStringLiteral("CB_HeatSectionNum"));
    form->addWidget(label12_, row, 0);
    form->addWidget(number_, row++, 1);
    // activated is emitted only for the operator's choice, so setting the index in Sync does not
    // come back here.
    connect(number_, &QComboBox::activated, this, [this](int index) {
        presenter_.ChooseNumber(index);
        Sync();
    });

    unitRow_ = new QWidget(this);
    auto* unitLayout = new QHBoxLayout(unitRow_);
    unitLayout->setContentsMargins(0, 0, 0, 0);
    unitLayout->addWidget(Caption("Единицы измерения", unitRow_));
    QLineEdit* unit = Edit(DeviceField::Unit, "Edit_Unit");
    unitLayout->addWidget(unit);
    form->addWidget(unitRow_, row++, 0, 1, 2);
    tempPanel_ = new QCheckBox(QString::fromUtf8("Отображать панель температур"), this);
    tempPanel_->setObjectName(QStringLiteral("TempPanelEnableCB"));
    form->addWidget(tempPanel_, row++, 0, 1, 2);
    // toggled also fires on setChecked, which is why Sync blocks this box's signals.
    connect(tempPanel_, &QCheckBox::toggled, this, [this](bool on) { presenter_.SetShowTempDigits(on); });

    auto* graph = new QGroupBox(QString::fromUtf8("График"), this);
    auto* graphForm = new QGridLayout(graph);
    graphForm->addWidget(Caption("Минимум", graph), 0, 0);
    graphForm->addWidget(Edit(DeviceField::GraphMin, "SpinEdit_GraphMin"), 0, 1);
    graphForm->addWidget(Caption("Максимум", graph), 1, 0);
    graphForm->addWidget(Edit(DeviceField::GraphMax, "SpinEdit_GraphMax"), 1, 1);
    graphForm->addWidget(Caption("Скорость", graph), 2, 0);
    graphForm->addWidget(Edit(DeviceField::GraphSpd, "SpinEdit_GraphSpd"), 2, 1);
    graphForm->addWidget(Caption("Цвет", graph), 3, 0);
    swatch_ = new ColorSwatch(graph);
    swatch_->setObjectName(QStringLiteral("Panel26"));
    swatch_->setMinimumHeight(20);
    graphForm->addWidget(swatch_, 3, 1);
    connect(swatch_, &ColorSwatch::clicked, this, &TFormDeviceSettings::Panel26Click);
    layout->addWidget(graph);

    warning_ = NewSpeedWarning(this);
    layout->addWidget(warning_);

    logging_ = new QCheckBox(QString::fromUtf8("Разрешить протоколирование"), this);
    logging_->setObjectName(QStringLiteral("CheckProtocolEnable"));
    connect(logging_, &QCheckBox::toggled, this, [this](bool on) { presenter_.SetLoggingEnabled(on); });
    layout->addWidget(logging_);
    layout->addWidget(Caption("Каталог сохранения протоколов", this));
    auto* folder = new QHBoxLayout;
    folder->addWidget(Edit(DeviceField::ProtocolDir, "Edit_ProtocolDir"));
    auto* browse = NewButton(this, "Button1", ". . .");
    // Without auto-default, Enter still goes to OK while the browse button has the focus.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &TFormDeviceSettings::Button1Click);
    folder->addWidget(browse);
    layout->addLayout(folder);
    auto* period = new QHBoxLayout;
    period->addWidget(Caption("Период протоколирования", this));
    period->addWidget(Edit(DeviceField::ProtocolPeriod, "SpinEdit_ProtocolPeriod"));
    layout->addLayout(period);
    auto* band = new QHBoxLayout;
    band->addWidget(Caption(dialogs::kAlarmBandLabel, this));
    band->addWidget(Edit(DeviceField::AlarmBand, "Edit_AlarmBand"));
    layout->addLayout(band);

    layout->addStretch();
    layout->addLayout(buttons.row);
    connect(ok_, &QPushButton::clicked, this, &TFormDeviceSettings::Button2Click);
    connect(advanced_, &QPushButton::clicked, this, &TFormDeviceSettings::Button4Click);
    // Together with every field that Edit registers, these buttons are the only widgets from which
    // Escape closes the dialog.
    for (QWidget* button : {static_cast<QWidget*>(ok_), static_cast<QWidget*>(buttons.cancel),
                            static_cast<QWidget*>(advanced_), static_cast<QWidget*>(browse)}) {
        AddEscapeTarget(button);
    }
}

QLineEdit* TFormDeviceSettings::Edit(DeviceField field, const char* name) {
    // Caption, OPC system and unit have no Leave rule; the other fields are validated on leaving.
    const bool validated =
        field != DeviceField::Caption && field != DeviceField::OpcSystem && field != DeviceField::Unit;
    QLineEdit* edit = NewFieldEdit(this, ok_, presenter_, field, name, validated, [this] { Sync(); });
    // Sync walks this map to refresh every field's text.
    edits_[field] = edit;
    AddEscapeTarget(edit);
    return edit;
}

void TFormDeviceSettings::Prepare(std::shared_ptr<CDevice> device, ProtocolKind protocol,
                                  dialogs::PlantEditHost& host) {
    SetHost(host);
    presenter_.Show(std::move(device), protocol);
    const dialogs::DeviceSettingsView& view = presenter_.View();
    {
        // Signals stay blocked while the list is rebuilt for this device.
        const QSignalBlocker blocker(number_);
        number_->clear();
        for (const auto& item : view.numberItems) number_->addItem(QString::fromStdString(item));
    }
    Sync();
    // The outer height from the view, less the frame, sets the client height. For example, 400
    // gives 368 unless the layout needs more.
    setFixedSize(std::max(kClientWidth, minimumSizeHint().width()),
                 std::max(view.outerHeight - kFrameHeight, minimumSizeHint().height()));
}

int TFormDeviceSettings::Run(std::shared_ptr<CDevice> device, ProtocolKind protocol,
                             dialogs::PlantEditHost& host) {
    Prepare(std::move(device), protocol, host);
    return exec();
}

void TFormDeviceSettings::Sync() {
    // Only the fields whose text differs are rewritten, so the cursor stays where it is in the
    // field being edited.
    for (const auto& [field, edit] : edits_) SetTextKeepingCursor(edit, presenter_.Text(field));
    const dialogs::DeviceSettingsView& view = presenter_.View();
    panelDorvi_->setVisible(view.addressPanel);
    panelOpc_->setVisible(!view.addressPanel);
    // Both panels share one enabled flag even though only one is shown.
    panelDorvi_->setEnabled(view.addressEditable);
    panelOpc_->setEnabled(view.addressEditable);
    label12_->setText(QString::fromStdString(view.numberLabel));
    {
        const QSignalBlocker blocker(number_);
        number_->setCurrentIndex(view.numberIndex);
    }
    number_->setEnabled(view.numberListEnabled);
    unitRow_->setVisible(view.sectionRows);
    tempPanel_->setVisible(view.sectionRows);
    {
        // Without these blockers, setChecked would call the presenter's setters back through
        // toggled.
        const QSignalBlocker blockTemp(tempPanel_);
        const QSignalBlocker blockLogging(logging_);
        tempPanel_->setChecked(view.showTempDigits);
        logging_->setChecked(view.loggingEnabled);
    }
    // The view keeps the colour as 0x00BBGGRR.
    swatch_->SetColor(FromColorRef(view.color));
    warning_->setVisible(view.speedWarning);
    advanced_->setEnabled(view.advancedEnabled);
}

void TFormDeviceSettings::Button1Click() {
    const auto folder =
        choosers_.ChooseFolder(this, QString::fromUtf8(dialogs::kFolderChooserTitle),
                               QString::fromStdString(presenter_.Text(DeviceField::ProtocolDir)));
    // A cancel reaches the presenter as nullopt and is handled there.
    presenter_.ChooseFolder(folder ? std::optional<std::string>(folder->toStdString()) : std::nullopt);
    Sync();
}

void TFormDeviceSettings::Button4Click() {
    // The units dialog edits the presenter's current device and applies through the same host;
    // before any Prepare there is no host and nothing opens.
    if (Host()) units_.Run(presenter_.Device(), *Host());
}

void TFormDeviceSettings::Panel26Click() {
    // A cancelled colour dialog changes nothing, and no Sync runs.
    if (const auto color = choosers_.ChooseColor(this, swatch_->Color())) {
        presenter_.ChooseColor(ToColorRef(*color));
        Sync();
    }
}

}  // namespace thermodesk::ui
