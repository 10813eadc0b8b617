/*
 * Two note windows built on one shared rich-text editor, which creates the tool bars, applies
 * formats and moves text between a file and the edit area. Reading and writing go through laden
 * and schreiben of the base; a file that exists but could not be read is remembered there, and
 * schreiben then refuses to replace it. The remark editor takes its file names from dm.paths and
 * loads when first shown, while the record card editor gets its file as an argument and loads in
 * its constructor. Saving closes either window only after a successful write. The document's
 * modified flag decides whether a dropped file or, in the record card editor, closing asks first.
 */
#include "contacts/Rich_form.h"
#include "core/AnzeigeText.h"

#include "contacts/Rich.h"
#include "contacts/a_Liste_RichEdit.h"
#include "core/DataModule.h"
#include "core/WindowRegistry.h"
#include "platform/DateiImOrdner.h"
#include "platform/MessageService.h"
#include "report/Rtf.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLocale>
#include <QMimeData>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

using platform::MessageService;
using platform::MsgAnswer;

namespace contacts {

namespace {
// Stays the caption of the record card editor while its file does not exist or could not be
// loaded; otherwise richCaption replaces it.
const QString kCaption = QStringLiteral("Notiz Erstellen/Ändern");

// Returns the first local file among the dropped URLs: with a web address first and a file second,
// the file. An empty result tells eventFilter to leave the event to the normal handling.
QString abgelegteDatei(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}
} // namespace

// ---- shared editor ----

RichEditorBase::RichEditorBase(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kCaption);
    // Runs in the base constructor, so the subclass constructors can already use RichEdit1,
    // ToolBar and the actions.
    buildUi();
    resize(760, 540);
}

void RichEditorBase::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(ToolBar);
    auto* formatBar = new QToolBar(this);
    formatBar->setObjectName(QStringLiteral("FormatBar"));
    formatBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(formatBar);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setAcceptRichText(true);
    layout->addWidget(RichEdit1, 1);

    QToolBar* bar = ToolBar;
    // Captures bar by reference: pointing bar at formatBar further down sends the later calls to
    // the second tool bar.
    auto action = [&bar](const char* name, const QString& text, const QKeySequence& key = {}) {
        auto* a = bar->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) a->setShortcut(key);
        return a;
    };
    ActSpeichern = action("ActSpeichern", QStringLiteral("Speichern"), QKeySequence(Qt::CTRL | Qt::Key_S));
    ToolBar->addSeparator();
    ActAusschneiden = action("ActAusschneiden", QStringLiteral("Ausschneiden"));
    ActKopieren = action("ActKopieren", QStringLiteral("Kopieren"));
    ActEinfuegen = action("ActEinfuegen", QStringLiteral("Einfügen"));
    ActRueckgaengig = action("ActRueckgaengig", QStringLiteral("Rückgängig"));

    bar = formatBar;
    FontName = new QComboBox(formatBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    QStringList families = QFontDatabase::families();
    // The box is not editable, so setCurrentText below takes effect only when the list holds that
    // name.
    if (!families.contains(QStringLiteral("Arial"))) families << QStringLiteral("Arial");
    families.sort(Qt::CaseInsensitive);
    FontName->addItems(families);
    FontName->setCurrentText(QStringLiteral("Arial"));
    FontName->setMinimumWidth(170);
    formatBar->addWidget(FontName);
    FontSize = new QComboBox(formatBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    // Editable, so that sizes missing from the list, such as 13, can be typed and also shown by
    // auswahlGefolgt.
    FontSize->setEditable(true);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) FontSize->addItem(QString::number(s));
    FontSize->setCurrentText(QStringLiteral("11"));
    formatBar->addWidget(FontSize);
    formatBar->addSeparator();

    ActFett = action("ActFett", QStringLiteral("F"), QKeySequence::Bold);
    ActKursiv = action("ActKursiv", QStringLiteral("K"), QKeySequence::Italic);
    ActUnterstrichen = action("ActUnterstrichen", QStringLiteral("U"), QKeySequence::Underline);
    // Checkable, so that triggered hands the new state to the handlers below and auswahlGefolgt
    // can show the state at the cursor.
    for (QAction* a : {ActFett, ActKursiv, ActUnterstrichen}) a->setCheckable(true);
    // One font copy serves all three buttons, so each property is switched off again before the
    // next is set; otherwise the K would be bold as well.
    QFont f = ActFett->font();
    f.setBold(true);
    ActFett->setFont(f);
    f.setBold(false);
    f.setItalic(true);
    ActKursiv->setFont(f);
    f.setItalic(false);
    f.setUnderline(true);
    ActUnterstrichen->setFont(f);
    formatBar->addSeparator();
    ActFett->setToolTip(QStringLiteral("Fett"));
    ActKursiv->setToolTip(QStringLiteral("Kursiv"));
    ActUnterstrichen->setToolTip(QStringLiteral("Unterstrichen"));
    ActSchrift = action("ActSchrift", QStringLiteral("&Font..."));

    connect(ActAusschneiden, &QAction::triggered, RichEdit1, &QTextEdit::cut);
    connect(ActKopieren, &QAction::triggered, RichEdit1, &QTextEdit::copy);
    connect(ActEinfuegen, &QAction::triggered, RichEdit1, &QTextEdit::paste);
    connect(ActRueckgaengig, &QAction::triggered, RichEdit1, &QTextEdit::undo);
    // The signals connected below report changes only, so the starting state (nothing selected,
    // nothing to undo) is set by hand.
    ActAusschneiden->setEnabled(false);
    ActKopieren->setEnabled(false);
    ActRueckgaengig->setEnabled(false);
    connect(RichEdit1, &QTextEdit::copyAvailable, ActAusschneiden, &QAction::setEnabled);
    connect(RichEdit1, &QTextEdit::copyAvailable, ActKopieren, &QAction::setEnabled);
    connect(RichEdit1, &QTextEdit::undoAvailable, ActRueckgaengig, &QAction::setEnabled);
    // Other programs change the clipboard too, so whether pasting is possible is tested at each
    // change, and once now for what it already holds.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &RichEditorBase::einfuegenPruefen);
    einfuegenPruefen();

    // This handler and the ones after it set only their own property, so the merge in
    // formatAnwenden keeps the rest: making a passage of mixed fonts bold leaves its fonts as they
    // are.
    connect(ActFett, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        formatAnwenden(f);
    });
    connect(ActKursiv, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        formatAnwenden(f);
    });
    connect(ActUnterstrichen, &QAction::triggered, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        formatAnwenden(f);
    });
    connect(FontName, &QComboBox::textActivated, this, [this](const QString& family) {
        QTextCharFormat f;
        f.setFontFamilies({family});
        formatAnwenden(f);
    });
    connect(FontSize, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        // Read by the rules of the default locale: with a German one, "10,5" gives 10.5. Text that
        // is no number, zero and negative sizes leave the format unchanged.
        const qreal size = QLocale().toDouble(text, &ok);
        if (!ok || size <= 0) return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        formatAnwenden(f);
    });
    connect(ActSchrift, &QAction::triggered, this, &RichEditorBase::schriftDialog);
    connect(RichEdit1, &QTextEdit::currentCharFormatChanged, this, &RichEditorBase::auswahlGefolgt);
}

void RichEditorBase::einfuegenPruefen() { ActEinfuegen->setEnabled(RichEdit1->canPaste()); }

// Applies to the selection, or to what is typed next at the cursor when nothing is selected.
void RichEditorBase::formatAnwenden(const QTextCharFormat& format) {
    RichEdit1->mergeCurrentCharFormat(format);
    // A click on the tool bar or a choice in a box can take the focus away; giving it back lets
    // the user type on at once with the new format.
    RichEdit1->setFocus();
}

// Brings buttons and boxes in line with the format at the cursor. setChecked and setCurrentText
// send neither triggered nor textActivated, so showing a format does not apply it to the text
// again.
void RichEditorBase::auswahlGefolgt(const QTextCharFormat& format) {
    const QFont font = format.font();
    ActFett->setChecked(font.bold());
    ActKursiv->setChecked(font.italic());
    ActUnterstrichen->setChecked(font.underline());
    // The family list of the format comes first; the family of the resolved font stands in when
    // the format names none.
    const QString family = format.fontFamilies().toStringList().value(0, font.family());
    FontName->setCurrentText(family);
    // A font sized in pixels reports a point size of -1; the box then shows 11, its starting
    // value.
    FontSize->setCurrentText(QString::number(font.pointSizeF() > 0 ? font.pointSizeF() : 11));
}

void RichEditorBase::schriftDialog() {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, RichEdit1->currentCharFormat().font(), this);
    if (!ok) return;
    QTextCharFormat f;
    // Takes over only the properties set explicitly in the chosen font, so that the merge does not
    // overwrite others with mere defaults.
    f.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    formatAnwenden(f);
}

static const QString kNichtUeberschrieben =
    QStringLiteral("Die Datei konnte beim Öffnen nicht gelesen werden und wird deshalb nicht überschrieben.");

// Does not reset the modified flag on success; dateiAbgelegt and the constructor of the record
// card editor do that themselves.
bool RichEditorBase::laden(const QString& datei) {
    QString fehler;
    if (!report::loadRtfFile(*RichEdit1->document(), datei, &fehler)) {
        MessageService::error(core::anzeigePfad(datei) + QStringLiteral("\r\n") + fehler);
        // a stored note that could not be read is never replaced by what the editor shows instead
        if (QFileInfo::exists(datei)) nichtGelesen_ = QFileInfo(datei).absoluteFilePath();
        return false;
    }
    // Shows the note from its beginning, wherever loading left the cursor.
    RichEdit1->moveCursor(QTextCursor::Start);
    return true;
}

// The modified flag is cleared only after a successful write, so a failed one leaves the text
// marked as unsaved.
bool RichEditorBase::schreiben(const QString& datei, const QString& datenOrdner) {
    // Compares absolute paths because nichtGelesen_ is stored as one. Only that file is barred; a
    // write to a different path goes ahead.
    if (!nichtGelesen_.isEmpty() && QFileInfo(datei).absoluteFilePath() == nichtGelesen_) {
        MessageService::error(core::anzeigePfad(datei) + QStringLiteral("\r\n") + kNichtUeberschrieben);
        return false;
    }
    QString fehler;
    // the editor stays open a while: a notes folder swapped for a link meanwhile is refused, not written through
    QString ordner;
    // The slash added to the folder keeps a neighbour with a longer name out: for a folder
    // /d/daten, /d/daten/notizen/a.rtf matches and /d/daten2/a.rtf does not. For a file elsewhere
    // ordner stays empty.
    if (const platform::DateiImOrdner d = platform::ordnerDa(datenOrdner); d.ok() && datei.startsWith(d.ordner + QLatin1Char('/')))
        ordner = datenOrdner;
    if (!report::saveRtfFile(*RichEdit1->document(), datei, &fehler, ordner)) {
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::anzeigePfad(datei) + QStringLiteral("\r\n") + fehler);
        return false;
    }
    RichEdit1->document()->setModified(false);
    return true;
}

// ---- remark editor ----

TFrmRich::TFrmRich(core::TDataModule01& dm, QWidget* parent) : RichEditorBase(parent), dm_(dm) {
    setObjectName(QStringLiteral("TFrmRich"));
    setWindowTitle(richCaption(dm_.paths.AFileName));
    // speichern writes to FFileName, so from here on the target is the same file that is loaded at
    // the first show.
    dm_.paths.FFileName = dm_.paths.AFileName;
    RichEdit1->setCurrentFont(QApplication::font());
    auto* exit = new QAction(QStringLiteral("Beenden"), this);
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    // The action sits on no tool bar; adding it to the window is what makes Alt+X work.
    addAction(exit);
    connect(exit, &QAction::triggered, this, &QDialog::reject);
    connect(ActSpeichern, &QAction::triggered, this, &TFrmRich::speichern);
    setAcceptDrops(true);
    // Drag and drop events of a QTextEdit arrive at its viewport, so the filter has to sit there
    // and not on RichEdit1.
    RichEdit1->viewport()->installEventFilter(this);
}

void TFrmRich::registerWindow() {
    // The paths must be set before the window is constructed, because the constructor reads
    // AFileName for the caption. exec() returns when the window is closed; bemerkungImEditor
    // relies on this when it reads the file back right after opening.
    core::WindowRegistry::add(QStringLiteral("TFrmRich"), [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        dm.paths.AFileName = args.value(0).toString();
        dm.paths.FFileName = args.value(1).toString();
        TFrmRich f(dm, parent);
        return f.exec();
    });
    TFrm_a_RichNotiz::registerWindow();
}

void TFrmRich::showEvent(QShowEvent* event) {
    RichEditorBase::showEvent(event);
    // A window hidden and shown again gets another show event; without this flag the file would be
    // loaded over the user's edits.
    if (geladen_) return;
    geladen_ = true;
    // The result is not needed: after a failed load the window stays open, and schreiben refuses
    // the file if it exists.
    laden(dm_.paths.AFileName);
    RichEdit1->setFocus();
}

void TFrmRich::speichern() {
    // When writing fails the window stays open with its text, so the user can try again.
    if (schreiben(dm_.paths.FFileName, dm_.paths.sTableDir)) accept();
}

void TFrmRich::dateiAbgelegt(const QString& datei) {
    if (RichEdit1->document()->isModified()) {
        switch (MessageService::askCancel(aenderungenSpeichernText(dm_.paths.FFileName))) {
        case MsgAnswer::Cancel: return;
        // Yes does not go on to open the dropped file: a successful save closes the window, and
        // after a failed one the unsaved text must not be replaced.
        case MsgAnswer::Yes: speichern(); return;
        default: break;
        }
    }
    // Only the content changes. FFileName stays as it was, so a later save writes the dropped
    // file's text to the original target.
    if (laden(datei)) RichEdit1->document()->setModified(false);
}

// Files dropped on the edit area open instead of going in as text.
bool TFrmRich::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RichEdit1->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so this cast holds for both event
            // types.
            auto* e = static_cast<QDragMoveEvent*>(event);
            if (!abgelegteDatei(e->mimeData()).isEmpty()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            const QString datei = abgelegteDatei(e->mimeData());
            if (!datei.isEmpty()) {
                e->acceptProposedAction();
                dateiAbgelegt(datei);
                // Returning true ends the event here; passed on, QTextEdit would handle the drop
                // as well and insert the file's URL as text.
                return true;
            }
        }
    }
    return RichEditorBase::eventFilter(watched, event);
}

// ---- record card note editor ----

TFrm_a_RichNotiz::TFrm_a_RichNotiz(core::TDataModule01& dm, const QString& u_dokname, const QString& text1,
                                   const QString& text2, QWidget* parent)
    : RichEditorBase(parent), dm_(dm), s_dokname(u_dokname), kunde1(text1), kunde2(text2) {
    setObjectName(QStringLiteral("TFrm_a_RichNotiz"));
    ActSpeichern->setText(QStringLiteral("Positionstext speichern"));
    ToolBar->addSeparator();
    auto* drucken = ToolBar->addAction(QStringLiteral("Drucken"));
    drucken->setObjectName(QStringLiteral("BtnDrucken"));
    auto* schliessen = ToolBar->addAction(QStringLiteral("Schließen"));
    schliessen->setObjectName(QStringLiteral("BtnSchliessen"));
    connect(ActSpeichern, &QAction::triggered, this, &TFrm_a_RichNotiz::speichern);
    connect(drucken, &QAction::triggered, this, &TFrm_a_RichNotiz::drucken);
    connect(schliessen, &QAction::triggered, this, &TFrm_a_RichNotiz::reject);

    // Uses the available area of the screen, which leaves out task bar and docks, and starts five
    // pixels from its left edge.
    if (const QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().topLeft() + QPoint(5, 0));
    QFont insertion = QApplication::font();
    insertion.setPointSize(11);
    RichEdit1->setCurrentFont(insertion);
    // A missing file is a new note and no error: the check keeps laden from reporting it, and the
    // first save goes to s_dokname.
    if (QFileInfo::exists(s_dokname) && laden(s_dokname)) {
        setWindowTitle(richCaption(s_dokname));
        dm_.paths.FFileName = s_dokname;
    }
    // Must stay after the font setting and the loading, which can mark the document as changed;
    // reject would otherwise ask about a note nobody touched.
    RichEdit1->document()->setModified(false);
}

void TFrm_a_RichNotiz::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_a_RichNotiz"), [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        TFrm_a_RichNotiz f(dm, args.value(0).toString(), args.value(1).toString(), args.value(2).toString(), parent);
        return f.exec();
    });
}

// Any change of text or format counts, typed, pasted or set on the tool bar.
bool TFrm_a_RichNotiz::modified() const { return RichEdit1->document()->isModified(); }

bool TFrm_a_RichNotiz::speichern() {
    // Writes first and accepts afterwards, so false means that the window and its text are still
    // there.
    if (!schreiben(s_dokname, dm_.paths.sTableDir)) return false;
    QDialog::accept();
    return true;
}

void TFrm_a_RichNotiz::drucken() {
    TFrma_Liste_RichEdit liste(dm_, s_dokname, QStringLiteral("Druck Karteikarten-Notiz"), kunde1, kunde2);
    liste.Print(this);
}

void TFrm_a_RichNotiz::reject() {
    if (modified()) {
        switch (MessageService::askCancel(aenderungenSpeichernText(s_dokname))) {
        case MsgAnswer::Cancel: return;
        // The window closes through accept in speichern; if writing fails it stays open and the
        // changes are kept.
        case MsgAnswer::Yes: speichern(); return;
        default: break;
        }
    }
    // Reached when nothing was changed or the user chose to drop the changes. The base call is
    // needed, since calling reject() again would repeat the question.
    QDialog::reject();
}

} // namespace contacts
