#pragma once

#include "base/Currency.h"
#include "masters/windows/ClickLabel.h"
#include "vouchers/services/PaymentLines.h"
#include "windows/ClosingWindows.h"

#include <QFrame>
#include <QWidget>

#include <functional>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TDatePicker;
class TIniFile;
class TPaymentListBox;
struct TOpenRequest;

// A header pick field of the voucher windows: a borderless box with a small button. The box keeps the
// id of the record picked (0 when none); typing in it forgets the record.
class TPickBox : public QFrame
{
    Q_OBJECT
public:
    // name: the box's object name ("eCustomer"); the button is "btnFind" + the name without its "e".
    TPickBox(const QString &name, QWidget *parent = nullptr);

    int Id() const { return m_id; }
    QString Text() const;
    void SetRecord(const QString &text, int id);
    void Clear() { SetRecord(QString(), 0); }

    QLineEdit *Edit = nullptr;
    QToolButton *Button = nullptr;

signals:
    // F12 in the box or the button: the window opens its pick dialog.
    void PickRequested();
    // Typed by the user; the record is forgotten.
    void Edited();

private:
    int m_id = 0;
};

// The kinds of payment lines the add commands make (Ctrl+1 to Ctrl+4).
enum class TPaymentKind { Cash, Bank, Note, Card };

// The frame of the voucher windows (sales, purchase, receipt, payment, in/out). It gives every voucher
// window, built once here:
//   - the painted header band with the header text and the voucher number "(전표번호: %d)" / "(새 전표)",
//     the caption "title - company", the minimum size, the layout ("Width", "Height") in custom.ini
//     under the title, and the help topic;
//   - the date box eDate and the header pick boxes (AddPickBox): F12 or the button picks, Enter goes on,
//     Esc closes, leaving a box with unpicked text returns to it (except towards "취소");
//   - the payment list ePayment with its panel (links "현금", "은행", "어음", "카드"), Ctrl+1 to Ctrl+4, the
//     pop-up menu, modify by double-click or Enter, delete by Delete, and the four payment-line dialogs
//     working on Payments();
//   - the links "메모사항" (Ctrl+M) and "관련항목 >>" with its menu (AddReportLink: an entry opened through
//     the function registry, disabled while its code has no opener), and room for more links;
//   - the buttons "저장후추가", "저장후닫기(&S)" (Ctrl+S, F11) and "취소", the close question asked when
//     what the save would write differs from what was loaded or last saved (not after "취소"), and the
//     refresh of the main window's voucher list.
//
// A derived voucher window builds its own fields into Body(), places eDate, its pick boxes and
// PaymentPanel() there, calls LoadLayout() at the end of its constructor, and states what it does
// through the virtual functions below. Saves never close the window on failure: the window stays open
// with everything the user typed.
class TfrmVoucherEditor : public QWidget, public TChangeHolder
{
    Q_OBJECT
public:
    ~TfrmVoucherEditor() override;

    // What the save would write (the window's fields and its payment lines) differs from what the window
    // loaded or last saved: closing asks, and the print links ask to save first.
    bool HoldsChanges() const override;
    // "변경된 내용을 저장하시겠습니까?" when the window holds changes: 예 saves, 아니오 gives them up, 취소
    // keeps the window. True when it may close.
    bool ConfirmClose() override;

    // The close asks no question (set by "취소").
    bool SkipCloseQuestion = false;
    // The date a new voucher starts with.
    QDate DefaultDate;

    QString Title() const { return m_title; }
    int VoucherType() const { return m_voucherType; }
    TPaymentLines &Payments() { return m_payments; }
    const TPaymentLines &Payments() const { return m_payments; }
    // "(전표번호: %d)", or "(새 전표)" for 0 and below. Only the openers set it.
    void SetVoucherNumber(int id);

    // The frame's commands.
    void btnSaveAndCloseClick();
    void btnSaveAndNewClick();
    void btnCancelClick();
    void AppendPayment(TPaymentKind kind);
    void ModifyPayment();
    void DeletePayment();
    // Rebuilds the payment list from Payments().
    void RefreshPaymentList();
    // The voucher list of the main window, with the voucher selected.
    static void RefreshMainVoucherList(int transactId);
    // A stored voucher is open in one window at most: the window that holds it, if any, comes to the
    // front. False when none holds it (or the id is 0, a new voucher).
    static bool BringForward(int transactId);

    QWidget *HeaderBand = nullptr;
    QLabel *lblHeader = nullptr;
    QLabel *lblTransactNo = nullptr;
    TDatePicker *eDate = nullptr;
    TPaymentListBox *ePayment = nullptr;
    TClickLabel *lblCash = nullptr;
    TClickLabel *lblBank = nullptr;
    TClickLabel *lblNote = nullptr;
    TClickLabel *lblCard = nullptr;
    QMenu *mnuPayment = nullptr;
    QAction *actAppendCash = nullptr;
    QAction *actAppendBank = nullptr;
    QAction *actAppendNote = nullptr;
    QAction *actAppendCard = nullptr;
    QAction *actModifyPayment = nullptr;
    QAction *actDeletePayment = nullptr;
    TClickLabel *lblRemark = nullptr;
    TClickLabel *lblRelated = nullptr;
    QMenu *mnuRelated = nullptr;
    QPushButton *btnSaveAndNew = nullptr;
    QPushButton *btnSaveAndClose = nullptr;
    QPushButton *btnCancel = nullptr;
    QAction *actSaveAndClose = nullptr;
    QAction *actRemark = nullptr;

protected:
    // title: caption, custom.ini section and the caption of the window's questions ("매출전표").
    // header: the header band's text ("상품판매").
    TfrmVoucherEditor(const QString &title, const QString &header, int voucherType, TPaymentWindow payments,
                      int helpTopic, QSize minimumSize, QWidget *parent = nullptr);

    // --- what a derived voucher window states ---
    // Saves the voucher; true on success. On failure it has told the user and keeps everything as typed.
    virtual bool SaveVoucher() = 0;
    // After "저장후추가": the window shows a new voucher dated DefaultDate, taken as loaded (MarkLoaded);
    // SkipCloseQuestion is cleared by the frame.
    virtual void StartNewVoucher() = 0;
    // The memo link.
    virtual void EditMemo() = 0;
    // The voucher's transactlog key (0 while new): the TransactId of new payment rows.
    virtual int CurrentTransactId() const = 0;
    // The partner of new payment rows and of the note dialog (0 for none).
    virtual int PaymentPartnerId() const { return 0; }
    // The type each add command offers, and the amount.
    virtual int DefaultPaymentType(TPaymentKind kind) const = 0;
    virtual Currency DefaultPaymentAmount() const { return {}; }
    // A payment line was added, changed or deleted (card: a card line, whose fee may enter the totals).
    virtual void PaymentsChanged(bool card) { Q_UNUSED(card); }
    // Every change of the date box.
    virtual void DateChanged() {}
    // The window's own layout keys (grid columns) in its custom.ini section.
    virtual void ReadLayout(const TIniFile &ini) { Q_UNUSED(ini); }
    virtual void WriteLayout(TIniFile &ini) const { Q_UNUSED(ini); }
    // The window's own fields, as its save would take them, differ from those taken by MarkLoaded.
    virtual bool FieldsChanged() const = 0;
    // Takes the window's own fields as they stand as the loaded ones.
    virtual void TakeLoadedFields() = 0;
    // A new voucher with nothing in it, which closing never writes, whatever the answer.
    virtual bool IsBlankNewVoucher() const { return false; }

    // What the window shows now is what was loaded (after a load, a save or "저장후추가"): the fields and
    // the payment lines.
    void MarkLoaded();

    // --- building ---
    QWidget *Body() const { return m_body; }
    // The box with the payment links and the list, to be placed in Body().
    QWidget *PaymentPanel() const { return m_paymentPanel; }
    // Room for more links in the bottom bar, between "메모사항" and "관련항목 >>".
    QHBoxLayout *LinkBar() const { return m_linkBar; }
    TPickBox *AddPickBox(const QString &name, QWidget *parent);
    // Where Enter in the date box goes (when its calendar is not down).
    void SetDateEnterTarget(QWidget *target) { m_dateEnterTarget = target; }
    // Esc in the control closes the window (with the close question).
    void CloseOnEscape(QWidget *control);
    // An entry of the related menu opening a report through the function registry.
    QAction *AddReportLink(const QString &caption, const QString &name, int code,
                           std::function<TOpenRequest()> request);
    // Reads the window size (centred on the screen) and ReadLayout; call at the end of the constructor.
    void LoadLayout();
    // Instead of LoadLayout, for a window that keeps no layout: fixed at its designed size (at least the
    // minimum size), centred on the screen, nothing written to custom.ini.
    void UseFixedLayout();
    void SaveLayout() const;
    // The pick box holds text that names no picked record.
    static bool Unpicked(const TPickBox *box);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void BuildHeader();
    void BuildPaymentPanel();
    void BuildBottomBar();
    void BuildActions();
    void CheckPickBoxLeft(TPickBox *box);
    void CheckDateLeft();
    QAction *MakeAction(const QString &name, const QString &text, const QKeySequence &shortcut);

    QString m_title;
    int m_voucherType = 0;
    QSize m_minimumSize;
    TPaymentLines m_payments;
    TPaymentLinesEntry m_loadedPayments;
    QWidget *m_body = nullptr;
    QWidget *m_paymentPanel = nullptr;
    QHBoxLayout *m_linkBar = nullptr;
    QWidget *m_dateEnterTarget = nullptr;
    QList<TPickBox *> m_pickBoxes;
    QList<QWidget *> m_escapeControls;
    bool m_layoutSaved = false;
    bool m_storesLayout = true;
};
