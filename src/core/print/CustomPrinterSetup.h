#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// The page setup: report font, margins in millimetres and paper orientation.
class TfrmCustomPrinterSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCustomPrinterSetup(QWidget *parent = nullptr);

    // Fills the controls from ReportFontName, ReportFontSize, PaperOrientationValue and ReportMargins.
    void LoadSettings();
    // Every margin a number of millimetres, not negative; otherwise says so, focuses the field and
    // returns false.
    bool Validate();
    // Takes the controls into the settings (after Validate). A font size that is no positive number
    // resets the font to "굴림" 9.
    void ApplySettings() const;
    // True when the user clicked an orientation button, even the one already checked.
    bool OrientationClicked() const { return m_orientationClicked; }

    // A margin as the dialog shows it: two decimals, no leading zero (15 gives "15.00", 0.5 ".50").
    static QString MarginText(double millimetres);

    QComboBox *cbFontName = nullptr;
    QComboBox *cbFontSize = nullptr;
    QLineEdit *eLeftMargin = nullptr;
    QLineEdit *eRightMargin = nullptr;
    QLineEdit *eTopMargin = nullptr;
    QLineEdit *eBottomMargin = nullptr;
    QRadioButton *rbpoPortrait = nullptr;
    QRadioButton *rbpoLandscape = nullptr;
    QLabel *imgPortrait = nullptr;
    QLabel *imgLandscape = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void rbpoPortraitClick();
    void rbpoLandscapeClick();
    void accept() override;

private:
    void BuildFontGroup(QVBoxLayout *layout);
    void BuildMarginGroup(QVBoxLayout *layout);
    void BuildOrientationGroup(QVBoxLayout *layout);

    bool m_orientationClicked = false;
};
