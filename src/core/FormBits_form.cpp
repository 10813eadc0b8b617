/*
 * Builds and drives the small widgets that forms share: buttons, edits limited to a column's
 * width, the navigator row, the status panel and the stamp labels. Width limits come from the
 * schema through feldBreite and are held by a validator that counts characters. Change tracking
 * runs through meldeAenderungen, which connects the edits to an EditState; fuelleFelder can fill
 * line edits without setting that flag, because a programmatic setText does not emit textEdited.
 * Most widgets are created without a parent, so the caller has to put them into a layout or take
 * ownership.
 */
#include "core/FormBits_form.h"

#include "core/FeldWert.h"
#include "core/Feldlaenge.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <QStyle>
#include <QValidator>

namespace core {

void platzHalten(QWidget* w) {
    // sizePolicy returns a copy, so the change takes effect only once it is set back.
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
}

QPushButton* knopf(const QString& name, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    // In a dialog an auto-default button can be triggered by Enter, so pressing it in an edit
    // could set off an action.
    b->setAutoDefault(false);
    b->setToolTip(hint);
    return b;
}

QCheckBox* box(const QString& name, const QString& text) {
    auto* c = new QCheckBox(text);
    c->setObjectName(name);
    return c;
}

QLabel* label(const QString& text, const QString& name) {
    auto* l = new QLabel(text);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

namespace {
// Holds a line edit to `max` characters: what typing or a paste brings beyond is cut at a character's end,
// after the field's own validator (if any) had its say.
class ZeichenGrenze : public QValidator {
public:
    // The inner validator is neither owned nor copied and has to live as long as this one.
    ZeichenGrenze(int max, const QValidator* innen, QObject* parent) : QValidator(parent), max_(max), innen_(innen) {}
    State validate(QString& text, int& pos) const override {
        const State s = innen_ ? innen_->validate(text, pos) : Acceptable;
        // Input the inner validator calls Invalid is left uncut, since the line edit rejects it
        // anyway. Otherwise text and cursor are changed in place: with a limit of 3, "abcd"
        // becomes "abc" and a cursor at 4 moves to 3.
        if (s != Invalid && zeichenZahl(text) > max_) {
            text = ersteZeichen(text, max_);
            pos = std::min(pos, int(text.size()));
        }
        return s;
    }
    // Passed on so that the field's own validator still gets to repair its text.
    void fixup(QString& text) const override {
        if (innen_) innen_->fixup(text);
    }

private:
    int max_;
    const QValidator* innen_;
};
} // namespace

// Has to run after the field's own validator is set: that one is wrapped here, whereas a validator
// set later would replace the limit. A second call wraps the first, and the smaller limit holds.
void grenzeZeichen(QLineEdit* e, int max) {
    if (max <= 0) return;
    // setMaxLength counts UTF-16 units and would cut a pair: room for `max` characters of two units each,
    // the validator holds the characters
    e->setMaxLength(std::min(2 * max, 32767));
    // e->validator() is read before setValidator replaces it. The line edit does not delete the
    // old validator, and the new one becomes a child of `e` and goes with it.
    e->setValidator(new ZeichenGrenze(max, e->validator(), e));
}

QLineEdit* edit(const QString& name, int maxLength) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    grenzeZeichen(e, maxLength);
    return e;
}

void grossschreibung(QLineEdit* e) {
    // textEdited fires for the user's edits only, so the setText below does not call this handler
    // again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        // Text already in capitals is left alone, because setText would clear the undo history.
        if (t == t.toUpper()) return;
        // setText puts the cursor at the end, so its place is saved first and restored afterwards.
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

// A column the schema does not know as varchar gives width 0 and so an edit without a limit.
QLineEdit* spaltenFeld(const QString& tabelle, const QString& column, const QString& objectName) {
    return edit(objectName.isEmpty() ? column : objectName, core::feldBreite(tabelle, column));
}

// The pair fills columns `col` to `col + span`, so a second pair in the same row can start at `col
// + span + 1`.
void addFeld(QGridLayout* g, int row, int col, QWidget* caption, QWidget* w, int span) {
    g->addWidget(caption, row, col);
    g->addWidget(w, row, col + 1, 1, span);
}

void addFeld(QGridLayout* g, int row, int col, const QString& caption, QWidget* w, int span) {
    addFeld(g, row, col, new QLabel(caption), w, span);
}

// One arg call replaces all three occurrences of %1, which makes the colour a grey.
QString nurLesenStil(int grau) {
    return QStringLiteral("QLineEdit[readOnly=\"true\"], QPlainTextEdit[readOnly=\"true\"] { background: rgb(%1,%1,%1); }").arg(grau);
}

// Widgets of other types keep their state and are only polished again.
void nurLesen(QWidget* w, bool ja) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(ja);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setReadOnly(ja);
    w->style()->unpolish(w);
    w->style()->polish(w);
}

// Measured with the font `w` has at the time of the call; a later font change does not adjust the
// width.
void zeichenBreit(QWidget* w, int zeichen) {
    w->setMinimumWidth(zeichen * w->fontMetrics().averageCharWidth() + 12);
}

void rahmenEinpassen(QWidget* w) {
    const QScreen* s = w->screen();
    // Without a native window there are no frame margins to read, so a call before the window has
    // been created does nothing.
    if (!s || !w->windowHandle()) return;
    // geometry() excludes the frame, so the frame is taken off the screen area too. With 1080
    // pixels free and a title bar of 30, the inside may be 1050 high and starts at 30.
    const QRect frei = s->availableGeometry().marginsRemoved(w->windowHandle()->frameMargins());
    QRect innen = w->geometry();
    // Shrinking must come before the clamps: a window larger than the area would give std::clamp
    // an upper bound below its lower one, which is undefined.
    innen.setSize(innen.size().boundedTo(frei.size()));
    // QRect::right() is left + width - 1, hence the + 1. In an area from 0 to 1919 a window 800
    // wide may start at 1120 at most.
    innen.moveLeft(std::clamp(innen.left(), frei.left(), frei.right() + 1 - innen.width()));
    innen.moveTop(std::clamp(innen.top(), frei.top(), frei.bottom() + 1 - innen.height()));
    if (innen != w->geometry()) w->setGeometry(innen);
}

// Here a `max` of 0 empties the text; it does not mean "no limit" as it does in grenzeZeichen.
void begrenzeText(QPlainTextEdit* t, int max) {
    const QString s = t->toPlainText();
    if (s.size() <= max || zeichenZahl(s) <= max) return;
    // Keeps the replacement from emitting textChanged again to the handlers that are already
    // reacting to the typing.
    const QSignalBlocker block(t);
    t->setPlainText(ersteZeichen(s, max));
    // setPlainText leaves the cursor at the start, where further typing would land in front of the
    // text.
    t->moveCursor(QTextCursor::End);
}

// Every action in `a` must be set: an empty std::function throws when its button is clicked. The
// order of the calls below is the order of the buttons in the row.
Navigator baueNavigator(QObject* ctx, const QString& name, const NavAktionen& a, const QList<QPushButton*>& extra) {
    Navigator n;
    n.leiste = new QWidget;
    n.leiste->setObjectName(name);
    auto* h = new QHBoxLayout(n.leiste);
    h->setContentsMargins(0, 0, 0, 0);
    auto neu = [&](const char* objekt, const QString& text, const std::function<void()>& tun, const QString& hint = {}) {
        QPushButton* b = knopf(QLatin1String(objekt), text, hint);
        // The action is copied into the connection, since `a` may be gone by the time of a click;
        // `ctx` ends the connection when it is destroyed.
        QObject::connect(b, &QPushButton::clicked, ctx, [tun] { tun(); });
        h->addWidget(b);
        return b;
    };
    // Copies `bewegen` as well and binds one direction to it, so the four move buttons share a
    // single callback.
    auto zu = [&a](Richtung r) { return std::function<void()>([r, f = a.bewegen] { f(r); }); };
    n.schliessen = neu("BtnSchliessen", QStringLiteral("Schließen"), a.schliessen);
    n.suchen = neu("BtnSuchen", QStringLiteral("Suchen"), a.suchen);
    n.anlegen = neu("BtnAnlegen", QStringLiteral("Anlegen"), a.anlegen);
    n.aendern = neu("BtnAendern", QStringLiteral("Ändern"), a.aendern);
    n.speichern = neu("BtnSpeichern", QStringLiteral("Speichern"), a.speichern);
    n.abbruch = neu("BtnAbbruch", QStringLiteral("Abbruch"), a.abbruch);
    n.erster = neu("BtnErster", QStringLiteral("|<"), zu(Richtung::Erster), QStringLiteral("erster Datensatz"));
    n.zurueck = neu("BtnZurueck", QStringLiteral("<"), zu(Richtung::Zurueck), QStringLiteral("vorheriger Datensatz"));
    n.vor = neu("BtnVor", QStringLiteral(">"), zu(Richtung::Vor), QStringLiteral("nächster Datensatz"));
    n.letzter = neu("BtnLetzter", QStringLiteral(">|"), zu(Richtung::Letzter), QStringLiteral("letzter Datensatz"));
    for (QPushButton* b : extra) h->addWidget(b);
    h->addStretch();
    return n;
}

void zeigeModus(QLabel* status, Modus m) {
    const ModusAnzeige a = modusAnzeige(m);
    status->setText(a.text);
    // Replaces the label's whole style sheet, so other styling set on it directly is lost.
    status->setStyleSheet(QStringLiteral("background: %1; color: %2;").arg(a.hintergrund, a.schrift));
}

QLabel* statusFeld(QHBoxLayout* nav) {
    QLabel* status = label(QStringLiteral("Info"), QStringLiteral("PVStatus"));
    status->setMinimumWidth(60);
    status->setAlignment(Qt::AlignCenter);
    nav->addWidget(status);
    return status;
}

void meldeAenderungen(EditState& state, const QList<QWidget*>& edits, const std::function<bool()>& laden) {
    // The handlers keep the address and not a copy, so the flag is set on the caller's own state.
    auto* s = &state;
    const auto getippt = [s, laden] {
        // These signals also fire when the program changes the widget. Without `laden`, filling a
        // form would therefore mark it as changed.
        if (!laden || !laden()) s->getippt();
    };
    for (QWidget* w : edits) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) QObject::connect(e, &QLineEdit::textEdited, e, [s] { s->getippt(); });
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) QObject::connect(t, &QPlainTextEdit::textChanged, t, getippt);
        else if (auto* c = qobject_cast<QCheckBox*>(w)) QObject::connect(c, &QCheckBox::toggled, c, getippt);
        else if (auto* b = qobject_cast<QComboBox*>(w)) QObject::connect(b, &QComboBox::currentIndexChanged, b, getippt);
    }
}

void zeigeSchreibFehler(const WriteResult& r) {
    platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + r.message);
}

bool fokusAufSpalte(const QList<std::pair<QString, QLineEdit*>>& felder, const QString& spalte) {
    // The first edit whose column matches, ignoring case, takes the focus; later ones for the same
    // column are not reached.
    for (const auto& [col, e] : felder) {
        if (col.compare(spalte, Qt::CaseInsensitive) != 0) continue;
        e->setFocus();
        return true;
    }
    return false;
}

void fuelleFelder(const QList<std::pair<QString, QLineEdit*>>& felder, const db::Row& row, const QStringList& datumSpalten) {
    // A date column without a valid date shows empty, not its stored text as zeitText does. The
    // lookup in `datumSpalten` is case-sensitive, so names must be spelled as in `felder`.
    for (const auto& [col, e] : felder) e->setText(!datumSpalten.contains(col) ? row.str(col)
                  : row.date(col).isValid() ? row.date(col).toString(QStringLiteral("dd.MM.yyyy"))
                                            : QString());
}

QChar ersterBuchstabe(const QVariant& v) {
    const QString s = v.toString();
    return s.isEmpty() ? QLatin1Char(' ') : s.at(0);
}

QString zeitText(const db::Row& row, const QString& col, const QString& format) {
    const QDateTime t = row.dateTime(col);
    return t.isValid() ? t.toString(format) : row.str(col);
}

// The tuple holds creation, change and deletion in that order, and stempelSeite unpacks it by
// position.
std::tuple<QLabel*, QLabel*, QLabel*> stempelLabels(QGridLayout* g, int row, const QString& erst, const QString& aend,
                                                   const QString& loe) {
    QLabel* e = label(QString(), erst);
    QLabel* a = label(QString(), aend);
    QLabel* l = label(QString(), loe);
    addFeld(g, row, 0, QStringLiteral("erstellt:"), e);
    addFeld(g, row + 1, 0, QStringLiteral("geändert:"), a);
    addFeld(g, row + 2, 0, QStringLiteral("gelöscht:"), l);
    return {e, a, l};
}

// `g` and the three labels are outputs and are overwritten. Rows 0 to 2 of the grid are taken, so
// further content starts at row 3.
QWidget* stempelSeite(QGridLayout*& g, QLabel*& erst, QLabel*& aend, QLabel*& loe) {
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TSDetail"));
    g = new QGridLayout(seite);
    std::tie(erst, aend, loe) =
        stempelLabels(g, 0, QStringLiteral("lblErst"), QStringLiteral("lblAend"), QStringLiteral("lblLoe"));
    return seite;
}

// The separator is added whatever the stamp holds, so a row without a deletion stamp still shows
// it in that label.
void zeigeStempel(QLabel* erst, QLabel* aend, QLabel* loe, const db::Row& row, const QString& trennerErst,
                  const QString& trenner) {
    const QString format = QStringLiteral("dd.MM.yyyy hh:mm");
    erst->setText(zeitText(row, QStringLiteral("ErstDat"), format) + trennerErst + row.str(QStringLiteral("ErstKenn")));
    aend->setText(zeitText(row, QStringLiteral("AendDat"), format) + trenner + row.str(QStringLiteral("AendKenn")));
    loe->setText(zeitText(row, QStringLiteral("LoeDat"), format) + trenner + row.str(QStringLiteral("LoeKenn")));
}

} // namespace core
