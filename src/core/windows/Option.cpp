/*
 * Builds the settings dialog, a tabbed QDialog whose tabs each hold one group of stored options,
 * plus the two entry points that open it whole or reduced to its mail tab. RunOptionDialog loads a
 * TOptionValues record, FillControls copies it into the widgets and keeps it as m_loaded, and
 * accept() turns the widgets back into a record with ControlValues and hands it to
 * SaveOptionValues. m_scope, set by ShowMailPageOnly, decides both which tabs are visible and
 * which checks FormCloseQuery runs before saving. The mail tab keeps ListBox1 and its two edits in
 * step through m_editingAccount, which blocks row-change handling while rows are added or removed
 * in code.
 */
#include "windows/Option.h"

#include "base/Dialogs.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/Options.h"
#include "services/Permission.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// Serves as both the first part of the window title and the caption of every message box this
// dialog shows.
const QString Caption = QStringLiteral("환경설정");

TPartnerPicker &PartnerPicker()
{
    // Function-local static, so it is empty until SetPartnerPicker assigns one, and every barcode
    // group reads the same instance.
    static TPartnerPicker picker;
    return picker;
}

// --- controls ---

int Checked(const QCheckBox *box)
{
    // Options are stored as ints, so a ticked box saves 1 and a clear one 0.
    return box->isChecked() ? 1 : 0;
}

// An option outside the list shows its first entry rather than nothing.
void SetIndex(QComboBox *combo, int index)
{
    // A stored value of 5 in a three-item list, or -1, both select index 0.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : 0);
}

QComboBox *MakeList(QWidget *parent, const char *name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(items);
    return combo;
}

QCheckBox *MakeCheck(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLineEdit *MakeEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QListWidget *MakeCheckList(QWidget *parent, const char *name, const QStringList &items)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, list);
        // Without Qt::ItemIsSelectable the rows can only be ticked, not selected; the initial
        // unchecked state is what makes the tick box appear.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

// The note beside the pre-printed stationery option of a check list: a PDF file is plain paper, so the
// form is always printed into it.
QLabel *AddFormNote(QWidget *parent, const char *name, QListWidget *list, int row)
{
    const QString note =
        QStringLiteral("※ PDF 파일로 인쇄할 때는 이 설정과 관계없이 양식도 함께 인쇄됩니다.");
    // The same note is shown both as the row's tooltip and as a wrapped label under the list.
    list->item(row)->setToolTip(note);
    auto *label = new QLabel(note, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    return label;
}

void SetCheckItem(QListWidget *list, int row, int value)
{
    // Only exactly 1 ticks the row; 0 or any other stored value leaves it clear.
    list->item(row)->setCheckState(value == 1 ? Qt::Checked : Qt::Unchecked);
}

int CheckItem(const QListWidget *list, int row)
{
    return list->item(row)->checkState() == Qt::Checked ? 1 : 0;
}

// Shared by both barcode groups; the applied-price combo appends a fourth entry to it.
const QStringList PriceTypes = {QStringLiteral("입고가"), QStringLiteral("도매가"), QStringLiteral("소매가")};

} // namespace

void SetPartnerPicker(TPartnerPicker picker)
{
    // Replaces the picker for later use; a find button's enabled state is fixed when its group is
    // built, so this must run before the dialog is created.
    PartnerPicker() = std::move(picker);
}

// --- the dialog ---

TfrmOption::TfrmOption(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("%1 - %2").arg(Caption, CompanyLegalName));
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    // Tab order matters: HelpTopic maps indices 1, 3 and 4 to topics, so reordering these calls
    // changes which help each tab opens.
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(CreateBusinessPage(), QStringLiteral("업무환경"));
    PageControl->addTab(CreateInvoicePage(), QStringLiteral("거래명세표/세금계산서"));
    PageControl->addTab(CreateBarcodePage(), QStringLiteral("바코드"));
    // Kept so ShowSecurityProblem can switch to this tab and ShowMailPageOnly can pick out the
    // mail tab.
    m_securityPage = CreateSecurityPage();
    PageControl->addTab(m_securityPage, QStringLiteral("보안"));
    m_mailPage = CreateMailPage();
    PageControl->addTab(m_mailPage, QStringLiteral("메일"));
    PageControl->addTab(CreateEtcPage(), QStringLiteral("기타"));

    auto *buttons = TDialogs::MakeOkCancelButtons(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addWidget(buttons);

    // The standard help key opens the topic for whichever tab is current at the moment it is
    // pressed.
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] { ShowHelp(HelpTopic()); });
    resize(489, 356);
}

QWidget *TfrmOption::CreateBusinessPage()
{
    auto *page = new QWidget;
    ComboBox3 =
        MakeList(page, "ComboBox3",
                 {QStringLiteral("지정자리 이하에서 반올림"), QStringLiteral("지정자리 이하 부분 버림"),
                  QStringLiteral("처리안함(입력값 유지)")});
    ComboBox2 = MakeList(page, "ComboBox2", {QStringLiteral("선입선출법"), QStringLiteral("이동평균법")});
    // Items are the texts 0 to 3 in order, so the saved index equals the number of decimal digits.
    ComboBox1 =
        MakeList(page, "ComboBox1",
                 {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    // Stored DefaultTaxType is one more than the index here; FillControls and ControlValues apply
    // the offset.
    eTaxType = MakeList(page, "eTaxType",
                        {QStringLiteral("부가세별도"), QStringLiteral("부가세포함"), QStringLiteral("영세율"),
                         QStringLiteral("면세율"), QStringLiteral("부가세없음")});
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("금액 소수 처리"), ComboBox3);
    form->addRow(QStringLiteral("원가 계산 방법"), ComboBox2);
    form->addRow(QStringLiteral("금액소수자리수"), ComboBox1);
    form->addRow(QStringLiteral("매출매입처리 시 기본 부가세처리"), eTaxType);

    auto *alarms = new QGroupBox(QStringLiteral("자동 알림 기능"), page);
    auto *alarmLayout = new QHBoxLayout(alarms);
    CheckBox5 = MakeCheck(alarms, "CheckBox5", QStringLiteral("한도액 초과시 알림"));
    CheckBox6 = MakeCheck(alarms, "CheckBox6", QStringLiteral("재고 부족시 알림"));
    alarmLayout->addWidget(CheckBox5);
    alarmLayout->addWidget(CheckBox6);

    eConfirmToQuit = MakeCheck(page, "eConfirmToQuit", QStringLiteral("프로그램 종료시 확인창 표시"));
    eBackupOnExit = MakeCheck(page, "eBackupOnExit", QStringLiteral("프로그램 종료시 자동으로 백업하기"));
    eStockValueIncludeTax =
        MakeCheck(page, "eStockValueIncludeTax", QStringLiteral("매출이익 계산시 세액 포함"));
    eStockValueAutoCalc =
        MakeCheck(page, "eStockValueAutoCalc", QStringLiteral("전표 저장시 자동으로 재고금액 계산"));

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(alarms);
    for (QCheckBox *box : {eConfirmToQuit, eBackupOnExit, eStockValueIncludeTax, eStockValueAutoCalc})
        layout->addWidget(box);
    layout->addStretch();
    return page;
}

QWidget *TfrmOption::CreateInvoicePage()
{
    auto *page = new QWidget;
    auto *invoice = new QGroupBox(QStringLiteral("거래명세서"), page);
    eSummaryType = MakeList(invoice, "eSummaryType",
                            {QStringLiteral("각 장의 합계금액 표시"), QStringLiteral("첫 장부터의 누계 표시"),
                             QStringLiteral("마지막 장에만 전체 합계 표시")});
    FontComboBox1 = new QFontComboBox(invoice);
    FontComboBox1->setObjectName(QStringLiteral("FontComboBox1"));
    // Row order must match the invoiceOptions arrays in FillControls and ControlValues, which map
    // row i to a field by position.
    eInvoiceOptionList = MakeCheckList(
        invoice, "eInvoiceOptionList",
        {QStringLiteral("전잔금 표시"), QStringLiteral("미수총계 표시"),
         QStringLiteral("전잔금 및 미수총계에 상계금액 표시"), QStringLiteral("사용자 정보 표시"),
         QStringLiteral("페이지 번호 표시"), QStringLiteral("품목별 세액 표시"),
         QStringLiteral("인쇄시 미리보기 사용"), QStringLiteral("정해진 양식지를 사용하여 인쇄"),
         QStringLiteral("인쇄시 일련번호 표시"), QStringLiteral("전장거래명세서에 인수자란 표시")});
    eInvoiceAutoMemo = MakeCheck(invoice, "eInvoiceAutoMemo", QStringLiteral("자동메모 사용"));
    eInvoiceAutoMemoText = MakeEdit(invoice, "eInvoiceAutoMemoText");
    eInvoiceAutoMemoText->setEnabled(false);
    // The memo text can only be edited while the memo box is ticked.
    connect(eInvoiceAutoMemo, &QCheckBox::toggled, eInvoiceAutoMemoText, &QLineEdit::setEnabled);

    auto *invoiceForm = new QFormLayout(invoice);
    invoiceForm->addRow(QStringLiteral("합계 표시 방법"), eSummaryType);
    invoiceForm->addRow(QStringLiteral("인쇄 글꼴"), FontComboBox1);
    invoiceForm->addRow(eInvoiceOptionList);
    // Row 7 is the eighth entry, the pre-printed form option.
    invoiceForm->addRow(AddFormNote(invoice, "lblInvoiceFormNote", eInvoiceOptionList, 7));
    invoiceForm->addRow(eInvoiceAutoMemo, eInvoiceAutoMemoText);

    auto *taxbill = new QGroupBox(QStringLiteral("세금계산서"), page);
    eTaxBillItemType = MakeList(taxbill, "eTaxBillItemType",
                                {QStringLiteral("모든 품목을 종합하여 한 항목으로 표시"),
                                 QStringLiteral("각 품목을 별도의 항목으로 표시")});
    eTaxbillOptionList = MakeCheckList(
        taxbill, "eTaxbillOptionList",
        {QStringLiteral("인쇄시 미리보기 사용"), QStringLiteral("면세 거래시 계산서 양식 사용"),
         QStringLiteral("정해진  양식지를 사용하여 인쇄"), QStringLiteral("인쇄시 일련번호 표시"),
         QStringLiteral("공급품목작성시 상세규격 표시")});
    auto *taxbillForm = new QFormLayout(taxbill);
    taxbillForm->addRow(QStringLiteral("전표에서 발행시 항목 작성"), eTaxBillItemType);
    taxbillForm->addRow(eTaxbillOptionList);
    // Row 2 is the pre-printed form option of this shorter list.
    taxbillForm->addRow(AddFormNote(taxbill, "lblTaxBillFormNote", eTaxbillOptionList, 2));

    auto *layout = new QHBoxLayout(page);
    layout->addWidget(invoice, 3);
    layout->addWidget(taxbill, 2);
    return page;
}

QWidget *TfrmOption::CreateBarcodeGroup(const QString &title, const QString &kind, const QString &roleFilter)
{
    // With kind "Sale" the pattern "eBarcode%1PriceType" yields "eBarcodeSalePriceType", so the
    // two groups get distinct object names.
    const auto name = [&kind](const char *pattern) { return QString::fromLatin1(pattern).arg(kind); };
    auto *group = new QGroupBox(title);
    auto *noCustomer = new QComboBox(group);
    noCustomer->setObjectName(name("eBarcode%1PriceTypeNoCustomer"));
    noCustomer->addItems(PriceTypes);
    auto *defaultBp = new QLineEdit(group);
    defaultBp->setObjectName(name("eBarcode%1DefaultBp"));
    // The "Tag" property holds the picked partner's pkid; 0 means none picked.
    defaultBp->setProperty("Tag", 0);
    // textEdited fires only on user typing, not on setText, so a picked name keeps its pkid but
    // any hand edit drops it back to 0.
    connect(defaultBp, &QLineEdit::textEdited, defaultBp, [defaultBp] { defaultBp->setProperty("Tag", 0); });
    auto *find = new QToolButton(group);
    find->setObjectName(name("btnFindBp%1"));
    find->setText(QStringLiteral("..."));
    // Without the master data's pick dialog there is nothing to pick from.
    find->setEnabled(bool(PartnerPicker()));
    // The picker is looked up again at click time, so it is called only if one is set then.
    connect(find, &QToolButton::clicked, defaultBp, [defaultBp, roleFilter] {
        int pkid = 0;
        QString shortName;
        // The picker fills pkid and shortName; when it returns false the field and its Tag stay as
        // they were.
        if (PartnerPicker() && PartnerPicker()(roleFilter, pkid, shortName)) {
            defaultBp->setText(shortName);
            defaultBp->setProperty("Tag", pkid);
        }
    });
    auto *priceType = new QComboBox(group);
    priceType->setObjectName(name("eBarcode%1PriceType"));
    // Offers the three shared price types plus one more entry at index 3.
    priceType->addItems(PriceTypes + QStringList{QStringLiteral("최종단가")});
    auto *autoFocus = new QComboBox(group);
    autoFocus->setObjectName(name("eBarcode%1AutoFocus"));
    autoFocus->addItems({QStringLiteral("거래처 (바코드)"), QStringLiteral("상품 (바코드)")});
    auto *showEditor = new QCheckBox(QStringLiteral("상품정보창 표시"), group);
    showEditor->setObjectName(name("eBarcode%1ShowItemEditor"));

    auto *partnerRow = new QHBoxLayout;
    partnerRow->addWidget(defaultBp);
    partnerRow->addWidget(find);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("거래처 미지정시 단가"), noCustomer);
    form->addRow(QStringLiteral("기본 거래처"), partnerRow);
    form->addRow(QStringLiteral("적용 단가"), priceType);
    form->addRow(QStringLiteral("시작 위치"), autoFocus);
    form->addRow(showEditor);
    return group;
}

QWidget *TfrmOption::CreateBarcodePage()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    // The filter string goes to the partner picker unchanged; each group passes its own.
    layout->addWidget(CreateBarcodeGroup(QStringLiteral("매출"), QStringLiteral("Sale"),
                                         QStringLiteral("PartnerRoll <> '매입처'")));
    layout->addWidget(CreateBarcodeGroup(QStringLiteral("매입"), QStringLiteral("Purchase"),
                                         QStringLiteral("PartnerRoll <> '매출처'")));
    return page;
}

QWidget *TfrmOption::CreateSecurityPage()
{
    auto *page = new QWidget;
    CheckBox8 = MakeCheck(page, "CheckBox8", QStringLiteral("사용자확인 사용"));
    auto *group = new QGroupBox(QStringLiteral("관리자 로그인"), page);
    Edit6 = MakeEdit(group, "Edit6");
    Edit7 = MakeEdit(group, "Edit7");
    // The password is masked while typed; FillControls never puts the stored value back.
    Edit7->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("관리자 ID"), Edit6);
    form->addRow(QStringLiteral("암호"), Edit7);
    // Enables the ID and password edits only while the box is ticked and the loaded record allows
    // security edits.
    connect(CheckBox8, &QCheckBox::toggled, this, &TfrmOption::UpdateSecurityEdits);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(CheckBox8);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget *TfrmOption::CreateMailPage()
{
    auto *page = new QWidget;
    ListBox1 = new QListWidget(page);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // The filter on the list and both edits lets eventFilter preselect a row on focus and turn
    // Enter into a move to the next field.
    ListBox1->installEventFilter(this);
    Edit8 = MakeEdit(page, "Edit8");
    Edit9 = MakeEdit(page, "Edit9");
    for (QLineEdit *edit : {Edit8, Edit9}) {
        edit->installEventFilter(this);
        // textEdited is used rather than textChanged so that ShowAccountParts filling the edits
        // does not write back into the list.
        connect(edit, &QLineEdit::textEdited, this, &TfrmOption::MailEditChanged);
    }
    auto *Button1 = new QPushButton(QStringLiteral("추가"), page);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Neither button becomes the default button when focused, so Enter does not press them.
    Button1->setAutoDefault(false);
    auto *Button2 = new QPushButton(QStringLiteral("삭제"), page);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    // Selecting a row loads its account text into Edit8 and Edit9.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TfrmOption::ListBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmOption::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmOption::Button2Click);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("계정이름"), Edit8);
    form->addRow(QStringLiteral("메일확인주소"), Edit9);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("등록된 메일계정"), page));
    layout->addWidget(ListBox1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    return page;
}

QWidget *TfrmOption::CreateEtcPage()
{
    auto *page = new QWidget;
    auto *approvals = new QHBoxLayout;
    // One edit per slot of eApproval, named eApproval1 upward; FillControls and ControlValues copy
    // them to Approval by the same index.
    for (int i = 0; i < int(eApproval.size()); ++i) {
        eApproval[i] = new QLineEdit(page);
        eApproval[i]->setObjectName(QStringLiteral("eApproval%1").arg(i + 1));
        approvals->addWidget(eApproval[i]);
    }
    eSealImage = MakeEdit(page, "eSealImage");
    auto *btnSealImage = new QToolButton(page);
    btnSealImage->setObjectName(QStringLiteral("btnSealImage"));
    btnSealImage->setText(QStringLiteral("..."));
    connect(btnSealImage, &QToolButton::clicked, this, [this] {
        // The dialog opens in the folder of the current path; a cancelled dialog returns an empty
        // name and leaves the field unchanged.
        const QString file = TDialogs::OpenFileName(QStringLiteral("인쇄시 사용할 인감 이미지"),
                                                    QFileInfo(eSealImage->text()).path(),
                                                    QStringLiteral("Image files (*.jpg *.gif)"));
        if (!file.isEmpty())
            eSealImage->setText(file);
    });
    auto *seal = new QHBoxLayout;
    seal->addWidget(eSealImage);
    seal->addWidget(btnSealImage);

    eConfirmPaymentCashOnSaving =
        MakeCheck(page, "eConfirmPaymentCashOnSaving", QStringLiteral("전표저장시 자동으로 현금결제 처리"));
    ePrinterUseColor = MakeCheck(page, "ePrinterUseColor", QStringLiteral("컬러인쇄 기능 사용"));
    eHideSaleEditorCost = MakeCheck(page, "eHideSaleEditorCost", QStringLiteral("매출전표에 원가표시 숨김"));

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("결재란 출력 내용"), page));
    layout->addLayout(approvals);
    layout->addWidget(new QLabel(QStringLiteral("인쇄시 사용할 인감 이미지"), page));
    layout->addLayout(seal);
    for (QCheckBox *box : {eConfirmPaymentCashOnSaving, ePrinterUseColor, eHideSaleEditorCost})
        layout->addWidget(box);
    layout->addStretch();
    return page;
}

void TfrmOption::FillControls(const TOptionValues &v)
{
    // Stored first because UpdateSecurityEdits and later ControlValues, accept and FormCloseQuery
    // read m_loaded.
    m_loaded = v;
    PageControl->setCurrentIndex(0);

    SetIndex(ComboBox3, v.AmountFraction);
    SetIndex(ComboBox2, v.StockValuation);
    SetIndex(ComboBox1, v.AmountFPDigit);
    // A stored DefaultTaxType of 1 selects the first entry; 0 becomes -1 and SetIndex also shows
    // the first entry, so saving then writes 1.
    SetIndex(eTaxType, v.DefaultTaxType - 1);
    CheckBox5->setChecked(v.AlarmCreditLimit == 1);
    CheckBox6->setChecked(v.AlarmOptimalStock == 1);
    eConfirmToQuit->setChecked(v.ConfirmToQuit == 1);
    eBackupOnExit->setChecked(v.BackupOnExit == 1);
    eStockValueIncludeTax->setChecked(v.StockValueIncludeTax == 1);
    eStockValueAutoCalc->setChecked(v.StockValueAutoCalc == 1);

    SetIndex(eSummaryType, v.SummaryType);
    // A Windows font name is shown as the installed font it maps to, and kept unless another is chosen.
    FontComboBox1->setCurrentFont(QFont(MapFontName(v.InvoiceFont)));
    // Remembers the family actually shown so ControlValues can tell whether the user picked a
    // different font.
    m_shownInvoiceFamily = FontComboBox1->currentFont().family();
    // Element i goes to check-list row i, so this order must match the list's items and the
    // pointer array in ControlValues.
    const int invoiceOptions[] = {v.ShowPreviousCredit, v.ShowCredit,     v.UseBalancedCredit,
                                  v.UserPrint,          v.ShowPageNumber, v.ShowItemTax,
                                  v.InvoiceShowPreview, v.InvoiceUseForm, v.InvoicePrintInvoiceNo,
                                  v.InvoicePrintRcvSign};
    for (int i = 0; i < int(std::size(invoiceOptions)); ++i)
        SetCheckItem(eInvoiceOptionList, i, invoiceOptions[i]);
    eInvoiceAutoMemo->setChecked(v.InvoiceAutoMemo == 1);
    eInvoiceAutoMemoText->setText(v.InvoiceAutoMemoText);
    // setChecked emits toggled only when the state changes, so the edit's enabled state is set
    // directly to match.
    eInvoiceAutoMemoText->setEnabled(eInvoiceAutoMemo->isChecked());
    SetIndex(eTaxBillItemType, v.TaxBillItemType);
    const int taxbillOptions[] = {v.TaxBillShowPreview, v.TaxBillUseTaxFreeForm, v.TaxBillUseForm,
                                  v.TaxBillPrintTaxbillNo, v.TaxBillShowItemShortName};
    for (int i = 0; i < int(std::size(taxbillOptions)); ++i)
        SetCheckItem(eTaxbillOptionList, i, taxbillOptions[i]);

    CheckBox8->setChecked(v.UseSecureMode);
    // When the loaded record does not allow security edits, the box is shown but cannot be
    // changed.
    CheckBox8->setEnabled(v.SecurityEditable);
    Edit6->setText(v.AdminUserId);
    // Only the hash is stored: the password is never shown, and an empty field keeps it.
    Edit7->clear();
    Edit7->setPlaceholderText(v.AdminPasswordHash.isEmpty() ? QString() : QStringLiteral("(변경하지 않음)"));
    // Must follow the CheckBox8 and m_loaded updates, since the result depends on both and toggled
    // may not have fired.
    UpdateSecurityEdits();

    ListBox1->clear();
    ListBox1->addItems(v.MailList);
    // Clears both account edits until a row is chosen.
    ShowAccountParts(QString());

    for (int i = 0; i < int(eApproval.size()); ++i)
        eApproval[i]->setText(v.Approval[i]);
    eSealImage->setText(v.SealImageFile);
    eConfirmPaymentCashOnSaving->setChecked(v.ConfirmPaymentCashOnSaving == 1);
    ePrinterUseColor->setChecked(v.UseColor == 1);
    eHideSaleEditorCost->setChecked(v.HideSaleEditorCost == 1);
}

TOptionValues TfrmOption::ControlValues() const
{
    // Starting from the loaded record carries over fields this dialog does not show, such as the
    // stored password hash and SecurityEditable.
    TOptionValues v = m_loaded;
    v.AmountFraction = ComboBox3->currentIndex();
    v.StockValuation = ComboBox2->currentIndex();
    v.AmountFPDigit = ComboBox1->currentIndex();
    // Undoes the offset used in FillControls: index 0 saves 1.
    v.DefaultTaxType = eTaxType->currentIndex() + 1;
    v.AlarmCreditLimit = Checked(CheckBox5);
    v.AlarmOptimalStock = Checked(CheckBox6);
    v.ConfirmToQuit = Checked(eConfirmToQuit);
    v.BackupOnExit = Checked(eBackupOnExit);
    v.StockValueIncludeTax = Checked(eStockValueIncludeTax);
    v.StockValueAutoCalc = Checked(eStockValueAutoCalc);

    v.SummaryType = eSummaryType->currentIndex();
    const QString family = FontComboBox1->currentFont().family();
    // If the stored name was mapped to a different installed family and the user left it, the
    // stored name is saved unchanged rather than the mapped family.
    v.InvoiceFont = family == m_shownInvoiceFamily ? m_loaded.InvoiceFont : family;
    int *invoiceOptions[] = {&v.ShowPreviousCredit, &v.ShowCredit,     &v.UseBalancedCredit,
                             &v.UserPrint,          &v.ShowPageNumber, &v.ShowItemTax,
                             &v.InvoiceShowPreview, &v.InvoiceUseForm, &v.InvoicePrintInvoiceNo,
                             &v.InvoicePrintRcvSign};
    for (int i = 0; i < int(std::size(invoiceOptions)); ++i)
        *invoiceOptions[i] = CheckItem(eInvoiceOptionList, i);
    v.InvoiceAutoMemo = Checked(eInvoiceAutoMemo);
    v.InvoiceAutoMemoText = eInvoiceAutoMemoText->text();
    v.TaxBillItemType = eTaxBillItemType->currentIndex();
    int *taxbillOptions[] = {&v.TaxBillShowPreview, &v.TaxBillUseTaxFreeForm, &v.TaxBillUseForm,
                             &v.TaxBillPrintTaxbillNo, &v.TaxBillShowItemShortName};
    for (int i = 0; i < int(std::size(taxbillOptions)); ++i)
        *taxbillOptions[i] = CheckItem(eTaxbillOptionList, i);

    v.UseSecureMode = CheckBox8->isChecked();
    v.AdminUserId = Edit6->text();
    v.NewAdminPassword = Edit7->text();

    // Rebuilt from the rows in list order; each row is the account name and check address joined
    // by a tab.
    v.MailList.clear();
    for (int i = 0; i < ListBox1->count(); ++i)
        v.MailList << ListBox1->item(i)->text();

    for (int i = 0; i < int(eApproval.size()); ++i)
        v.Approval[i] = eApproval[i]->text();
    v.SealImageFile = eSealImage->text();
    v.ConfirmPaymentCashOnSaving = Checked(eConfirmPaymentCashOnSaving);
    v.UseColor = Checked(ePrinterUseColor);
    v.HideSaleEditorCost = Checked(eHideSaleEditorCost);
    return v;
}

void TfrmOption::ShowMailPageOnly()
{
    // The scope is passed to SaveOptionValues and makes FormCloseQuery skip the security checks.
    m_scope = TOptionScope::MailOnly;
    // Hides every tab but the mail tab instead of removing them, so the widgets ControlValues
    // reads still exist.
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabVisible(i, PageControl->widget(i) == m_mailPage);
    PageControl->setCurrentWidget(m_mailPage);
    ListBox1->setFocus();
}

void TfrmOption::accept()
{
    // A failed check leaves the dialog open with the problem field focused.
    if (!FormCloseQuery())
        return;
    try {
        // Invalid options give a warning and database errors a critical message; either way the
        // dialog stays open so the user can retry or cancel.
        SaveOptionValues(ControlValues(), m_scope);
    } catch (const EInvalidOptions &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Warning);
        return;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return;
    }
    // Reached only after a save without a caught exception.
    QDialog::accept();
}

bool TfrmOption::FormCloseQuery()
{
    // Only the full dialog saves the account; a page the user cannot see or change is not checked.
    if (m_scope != TOptionScope::All || !m_loaded.SecurityEditable || !CheckBox8->isChecked())
        return true;
    if (Edit6->text().isEmpty()) {
        ShowSecurityProblem(QStringLiteral("관리자ID를 입력하세요."), Edit6);
        return false;
    }
    // An empty password passes only when a hash is already stored, since the empty field then
    // keeps it.
    if (Edit7->text().isEmpty() && m_loaded.AdminPasswordHash.isEmpty()) {
        ShowSecurityProblem(QStringLiteral("관리자암호를 입력하세요."), Edit7);
        return false;
    }
    return true;
}

void TfrmOption::ShowSecurityProblem(const QString &text, QLineEdit *edit)
{
    TDialogs::MessageBox(text, Caption, TDialogs::Warning);
    // Switches to the security tab first so the focused field is visible.
    PageControl->setCurrentWidget(m_securityPage);
    edit->setFocus();
}

void TfrmOption::UpdateSecurityEdits()
{
    // Both conditions are needed: a locked security setting keeps the edits disabled even while
    // the box is ticked.
    const bool enabled = m_loaded.SecurityEditable && CheckBox8->isChecked();
    Edit6->setEnabled(enabled);
    Edit7->setEnabled(enabled);
}

int TfrmOption::HelpTopic() const
{
    // Tab 1 gives 4002, tabs 3 and 4 give their own topics, and tabs 0, 2 and 5 fall to the
    // default 4001.
    switch (PageControl->currentIndex()) {
    case 1:
        return 4002;
    case 3:
        return 4003;
    case 4:
        return 4004;
    default:
        return 4001;
    }
}

void TfrmOption::ListBox1Click()
{
    // Set while rows are added or removed in code, so the edits the user is typing in are not
    // overwritten by the changing row.
    if (m_editingAccount)
        return;
    const QListWidgetItem *item = ListBox1->currentItem();
    ShowAccountParts(item ? item->text() : QString());
}

void TfrmOption::ShowAccountParts(const QString &text)
{
    // "a\tb" gives Edit8 "a" and Edit9 "b"; text without a tab goes wholly into Edit9 and leaves
    // Edit8 empty.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    Edit8->setText(tab < 0 ? QString() : text.left(tab));
    Edit9->setText(tab < 0 ? text : text.mid(tab + 1));
}

void TfrmOption::Button1Click()
{
    // Selecting the new empty row triggers ListBox1Click, which already empties the edits; the
    // clears cover the case where no signal fires.
    ListBox1->addItem(QString());
    ListBox1->setCurrentRow(ListBox1->count() - 1);
    Edit8->clear();
    Edit9->clear();
    Edit8->setFocus();
}

void TfrmOption::Button2Click()
{
    const int index = ListBox1->currentRow();
    if (index >= 0) {
        // Blocks ListBox1Click while the row disappears; the selection is set explicitly below.
        m_editingAccount = true;
        delete ListBox1->takeItem(index);
        m_editingAccount = false;
    }
    // Removing row 2 of 3 leaves 2 rows and selects row 1; removing the last row gives min(0, -1)
    // = -1, which clears the selection.
    const int target = std::min(std::max(index, 0), ListBox1->count() - 1);
    ListBox1->setCurrentRow(target);
    // Called directly because setCurrentRow emits nothing when the row number does not change, yet
    // the row under it is a different account.
    ListBox1Click();
}

void TfrmOption::MailEditChanged()
{
    // Typing with no row selected creates a row for it; the guard stops the new empty row from
    // clearing the edits being typed in.
    if (!ListBox1->currentItem()) {
        m_editingAccount = true;
        ListBox1->addItem(QString());
        ListBox1->setCurrentRow(ListBox1->count() - 1);
        m_editingAccount = false;
    }
    // Rejoins both fields with a tab, the format ShowAccountParts splits.
    ListBox1->currentItem()->setText(Edit8->text() + QLatin1Char('\t') + Edit9->text());
}

bool TfrmOption::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1 && event->type() == QEvent::FocusIn) {
        // Entering the list with rows but no current row selects the first, which loads its
        // account into the edits.
        if (!ListBox1->currentItem() && ListBox1->count() > 0)
            ListBox1->setCurrentRow(0);
    } else if ((watched == Edit8 || watched == Edit9) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in either mail edit moves focus to the next field instead of reaching the dialog's
        // default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Returning true consumes the key so the dialog never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

void RunOptionDialog(bool mailOnly)
{
    // Permission is checked before any options are read; a denial just returns without opening the
    // dialog.
    if (PermissionDenied(2010))
        return;
    TOptionValues values;
    try {
        // A load failure shows the database message and no dialog opens.
        values = CurrentOptionValues();
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return;
    }
    // Parented to the active window so it opens over whatever the user was working in.
    TfrmOption dialog(QApplication::activeWindow());
    dialog.FillControls(values);
    if (mailOnly)
        dialog.ShowMailPageOnly();
    // Runs modally; saving happens only inside accept, so a cancelled dialog changes nothing.
    dialog.exec();
}

} // namespace

void ShowOptions()
{
    RunOptionDialog(false);
}

void ShowMailOptions()
{
    RunOptionDialog(true);
}
