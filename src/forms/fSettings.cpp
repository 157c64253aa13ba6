/*
 * A modal dialog of six check boxes that mirror fields of Settings. Each show that is not
 * spontaneous reloads the boxes from Settings, so edits left by Cancel are gone at the next
 * opening. Save writes the boxes back, emits SettingsSaved for receivers to apply them, and
 * accepts. Cancel rejects without writing. When Settings is null, loading and storing do nothing
 * and the boxes keep their state.
 */
#include "forms/fSettings.h"

#include "app/uSettings.h"
#include "app/uTranslationKit.h"
#include "forms/uFormPlacement.h"
#include "forms/uForms.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

TFormSettings::TFormSettings(QWidget* Parent) : TSorvikForm(Parent)
{
    setObjectName(QStringLiteral("FormSettings"));
    // With this set, the base class's key preview hides the dialog on a bare Esc; without it,
    // keyPressEvent would swallow Esc.
    EscCloses = true;
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Component(GroupBox_Main, this, "GroupBox_Main");
    Component(CB_StayOnTop, GroupBox_Main, "CB_StayOnTop", QStringLiteral("Stay on top of other windows"));
    Component(CB_UpperCaseHash, GroupBox_Main, "CB_UpperCaseHash", QStringLiteral("Use upper case hashes"));
    Component(CB_ShowToolbarCaptions, GroupBox_Main, "CB_ShowToolbarCaptions",
              QStringLiteral("Show captions of buttons in the toolbar"));
    Component(CB_RememberLocationMainWindow, GroupBox_Main, "CB_RememberLocationMainWindow",
              QStringLiteral("Remember location of the main window"));
    Component(CB_RememberLocationLogViewer, GroupBox_Main, "CB_RememberLocationLogViewer",
              QStringLiteral("Remember location of the log viewer"));
    Component(CB_IncludeHeaderInLogViewerExport, GroupBox_Main, "CB_IncludeHeaderInLogViewerExport",
              QStringLiteral("Include header in the log viewer export"));

    SaveCancelButtons(BB_Save, "BB_Save", BB_Cancel, "BB_Cancel");

    // The group box owns this layout; the trailing stretch keeps the boxes at the top when the
    // fixed size leaves spare height.
    auto* Checks = new QVBoxLayout(GroupBox_Main);
    for (QCheckBox* C : {CB_StayOnTop, CB_UpperCaseHash, CB_ShowToolbarCaptions, CB_RememberLocationMainWindow,
                         CB_RememberLocationLogViewer, CB_IncludeHeaderInLogViewerExport})
        Checks->addWidget(C);
    Checks->addStretch(1);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(GroupBox_Main, 1);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(BB_Save);
    Buttons->addWidget(BB_Cancel);
    Layout->addLayout(Buttons);

    // Focus moves down the boxes in their visual order, then to Save and Cancel.
    setTabOrder(CB_StayOnTop, CB_UpperCaseHash);
    setTabOrder(CB_UpperCaseHash, CB_ShowToolbarCaptions);
    setTabOrder(CB_ShowToolbarCaptions, CB_RememberLocationMainWindow);
    setTabOrder(CB_RememberLocationMainWindow, CB_RememberLocationLogViewer);
    setTabOrder(CB_RememberLocationLogViewer, CB_IncludeHeaderInLogViewerExport);
    setTabOrder(CB_IncludeHeaderInLogViewerExport, BB_Save);
    setTabOrder(BB_Save, BB_Cancel);

    SetDesignText(this, this, QStringLiteral("Caption"), QStringLiteral("Settings"));

    // If StoreToSettings throws, this outer guard shows the error and accept is never reached, so
    // the dialog stays open with the user's choices.
    connect(BB_Save, &QPushButton::clicked, this, [this] { RunGuarded([this] { BB_SaveClick(); }); });
    connect(BB_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The size is fixed at the layout's hint but no smaller than 345 by 258; because minimum
    // equals maximum, TSorvikForm::showEvent then offers no resizing.
    FixDialogSize(this, 345, 258);
}

TFormSettings::~TFormSettings() = default;

void TFormSettings::showEvent(QShowEvent* Event)
{
    TSorvikForm::showEvent(Event);
    // Spontaneous show events come from restoring a minimized window: the
    // user's unsaved changes stay.
    if (!Event->spontaneous())
        RunGuarded([this] { FormShow(); });
}

void TFormSettings::FormShow() { LoadFromSettings(); }

void TFormSettings::LoadFromSettings()
{
    if (!Settings)
        return;
    CB_StayOnTop->setChecked(Settings->StayOnTop);
    CB_UpperCaseHash->setChecked(Settings->UpperCaseHash);
    // The two location flags are kept on their location objects, read with Enabled and written
    // with SetEnabled.
    CB_RememberLocationMainWindow->setChecked(Settings->MainFormLocation->Enabled());
    CB_RememberLocationLogViewer->setChecked(Settings->LogViewerLocation->Enabled());
    CB_ShowToolbarCaptions->setChecked(Settings->ToolbarCaptions);
    CB_IncludeHeaderInLogViewerExport->setChecked(Settings->IncludeHeaderInExport);
}

void TFormSettings::StoreToSettings()
{
    if (!Settings)
        return;
    Settings->StayOnTop = CB_StayOnTop->isChecked();
    Settings->UpperCaseHash = CB_UpperCaseHash->isChecked();
    Settings->MainFormLocation->SetEnabled(CB_RememberLocationMainWindow->isChecked());
    Settings->LogViewerLocation->SetEnabled(CB_RememberLocationLogViewer->isChecked());
    Settings->ToolbarCaptions = CB_ShowToolbarCaptions->isChecked();
    Settings->IncludeHeaderInExport = CB_IncludeHeaderInLogViewerExport->isChecked();
}

void TFormSettings::BB_SaveClick()
{
    StoreToSettings();
    // The dialog closes with OK even when applying fails: the choices are stored.
    RunGuarded([this] { emit SettingsSaved(); });
    // The dialog is only hidden, since WA_DeleteOnClose is off, so its controls survive until the
    // next opening reloads them.
    accept();
}
