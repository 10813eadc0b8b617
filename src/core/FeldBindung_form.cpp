/*
 * Ties a window's widgets to table columns and carries values both ways. The binding calls fill a
 * list of fields; fuelle() then writes a record into the widgets and gelesen() notes the text each
 * one shows afterwards. At save time werte() compares the present text with that note and either
 * hands back the value as read or converts what was typed. The record read and the noted texts
 * belong together, so both are replaced in one step.
 */
#include "core/FeldBindung_form.h"

#include "core/FeldWert.h"
#include "core/FormBits_form.h"
#include "core/Vako_Tables.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "platform/Decimal.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextDocument>

namespace core {

// Works on the raw text because it keeps no-break spaces, and turns only the document's own
// paragraph and frame marks into line breaks.
QString memoText(const QPlainTextEdit* t) {
    QString s = t->document()->toRawText();
    // paragraphs and frame marks are line breaks; a line separator and a no-break space stay
    for (QChar& c : s)
        if (c == QChar::ParagraphSeparator || c == QChar(0xfdd0) || c == QChar(0xfdd1)) c = QLatin1Char('\n');
    return s;
}

namespace {
// Only the part after the last dot names the table, so a qualified name finds the same definition
// as a plain one. Null when the table or column is unknown.
const db::ColumnDef* gebundeneSpalte(const QString& tabelle, const QString& spalte) {
    const db::TableDef* t = vakoTable(tabelle.section(QLatin1Char('.'), -1));
    return t ? t->column(spalte) : nullptr;
}
} // namespace

QLineEdit* FeldBindung::zeile(QLineEdit* e, const QString& spalte, const QString& caption, const QString& format) {
    grenzeZeichen(e, feldGrenze(tabelle_, spalte));
    felder_.append({Art::Zeile, e, spalte, caption, format});
    return e;
}

QLineEdit* FeldBindung::zeileOhneGrenze(QLineEdit* e, const QString& spalte, const QString& caption) {
    felder_.append({Art::Zeile, e, spalte, caption});
    return e;
}

QPlainTextEdit* FeldBindung::memo(QPlainTextEdit* t, const QString& spalte, const QString& caption) {
    // A limit of 0 means none, so no handler is connected. With t as context object the connection
    // ends with the widget.
    if (const int max = feldGrenze(tabelle_, spalte); max > 0)
        QObject::connect(t, &QPlainTextEdit::textChanged, t, [t, max] { begrenzeText(t, max); });
    felder_.append({Art::Memo, t, spalte, caption});
    return t;
}

QCheckBox* FeldBindung::haken(QCheckBox* c, const QString& spalte, int angehakt) {
    felder_.append({Art::Haken, c, spalte, {}, {}, angehakt});
    return c;
}

QComboBox* FeldBindung::auswahl(QComboBox* c, const QString& spalte) {
    felder_.append({Art::Auswahl, c, spalte});
    return c;
}

QString FeldBindung::zeigt(const Feld& f) const {
    switch (f.art) {
    case Art::Zeile: return static_cast<QLineEdit*>(f.w)->text();
    case Art::Memo: return memoText(static_cast<QPlainTextEdit*>(f.w));
    case Art::Haken: return static_cast<QCheckBox*>(f.w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case Art::Auswahl: return static_cast<QComboBox*>(f.w)->currentText();
    }
    return {};
}

// Null or invalid leaves the text empty, which clears a line or memo and unticks a box. An unknown
// column is treated as text, and a decimal or date that can't be parsed is shown as it came.
void FeldBindung::zeige(const Feld& f, const QVariant& wert) const {
    QString text;
    if (!wert.isNull() && wert.isValid()) {
        const db::ColumnDef* c = gebundeneSpalte(tabelle_, f.spalte);
        const db::ColumnType typ = c ? c->type : db::ColumnType::Varchar;
        if (typ == db::ColumnType::Decimal) {
            const auto d = platform::Decimal::fromString(wert.toString());
            text = d ? d->toGerman() : wert.toString();
        } else if (typ == db::ColumnType::Date || typ == db::ColumnType::DateTime) {
            const QDateTime d = db::dateTimeOf(wert);
            text = d.isValid() ? d.toString(f.format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : f.format) : wert.toString();
        } else {
            text = wert.toString();
        }
    }
    switch (f.art) {
    case Art::Zeile: static_cast<QLineEdit*>(f.w)->setText(text); break;
    case Art::Memo: static_cast<QPlainTextEdit*>(f.w)->setPlainText(text); break;
    // Compared as text with the ticked number: with angehakt 2, a stored 1 shows unticked.
    case Art::Haken: static_cast<QCheckBox*>(f.w)->setChecked(text.trimmed() == QString::number(f.angehakt)); break;
    case Art::Auswahl: {
        auto* c = static_cast<QComboBox*>(f.w);
        // A text missing from the list gives index -1: an editable box then takes it as free text,
        // a fixed one shows no selection.
        const int i = c->findText(text);
        if (i >= 0 || !c->isEditable()) c->setCurrentIndex(i);
        else c->setEditText(text);
        break;
    }
    }
}

// The widgets are filled first, since gelesen() records what they show, not what was stored.
void FeldBindung::fuelle(const GelesenerSatz& g) {
    for (const Feld& f : felder_) zeige(f, g.werte.value(f.spalte));
    gelesen(g);
}

void FeldBindung::gelesen(const GelesenerSatz& g) {
    satz_ = g;
    // Read back from the widget, so a text it shortened or reformatted still counts as unchanged
    // later.
    for (Feld& f : felder_) f.gezeigt = zeigt(f);
}

void FeldBindung::leeren() {
    for (const Feld& f : felder_) zeige(f, {});
    gelesen({});
}

// Converts the field's present content; for lines and combo boxes getipptAlsSpalte() may throw
// FieldRefused, which werte() catches.
QVariant FeldBindung::getippt(const Feld& f) const {
    switch (f.art) {
    case Art::Haken: return hakenWieGelesen(satz_, f.spalte, static_cast<QCheckBox*>(f.w)->isChecked(), f.angehakt);
    case Art::Memo: return memoText(static_cast<QPlainTextEdit*>(f.w));
    default: return getipptAlsSpalte(tabelle_, f.spalte, zeigt(f), f.caption, f.format);
    }
}

// Looks at all fields bound to the column, since a column may have several; names are compared
// without regard to case.
bool FeldBindung::unberuehrt(const QString& spalte) const {
    for (const Feld& f : felder_)
        if (f.spalte.compare(spalte, Qt::CaseInsensitive) == 0 && zeigt(f) != f.gezeigt) return false;
    return true;
}

// Stops at the first refusal and returns it instead of throwing. Fields handled before it are
// already set in rec, so rec is incomplete whenever a refusal comes back.
std::optional<FieldRefused> FeldBindung::werte(Record& rec) const {
    try {
        for (const Feld& f : felder_) {
            // a column shown in two fields (one per kind of record): the one the user changed speaks for it
            if (zeigt(f) == f.gezeigt && !unberuehrt(f.spalte)) continue;
            // The conversion sits in a lambda so that it runs only for a value that is not handed
            // back as read; an untouched field thus can't be refused by it.
            rec.set(f.spalte, wieGezeigt(satz_, f.spalte, f.gezeigt, zeigt(f), [&] { return getippt(f); }));
        }
    } catch (const FieldRefused& r) {
        return r;
    }
    return std::nullopt;
}

QStringList FeldBindung::wieBeimLesen() const {
    // decided by the one rule werte() follows: a field that would hand its typed value is no field as read
    QStringList l;
    // Without a record read there is nothing a field could still match, so a new record yields an
    // empty list.
    if (satz_.leer()) return l;
    for (const Feld& f : felder_) {
        // a column shown in two fields is as read only while neither was changed
        if (l.contains(f.spalte, Qt::CaseInsensitive) || !unberuehrt(f.spalte)) continue;
        // The callback serves as a probe: wieGezeigt() calls it only when it would take the typed
        // value, so an unset flag means the field goes back as read.
        bool getippt = false;
        wieGezeigt(satz_, f.spalte, f.gezeigt, zeigt(f), [&] {
            getippt = true;
            return QVariant();
        });
        if (!getippt) l << f.spalte;
    }
    return l;
}

// The warning comes first and the focus moves once it has been closed.
bool FeldBindung::werteOderMelden(Record& rec) const {
    const auto r = werte(rec);
    if (!r) return true;
    platform::MessageService::warning(r->message());
    fokus(r->field());
    return false;
}

QWidget* FeldBindung::feld(const QString& spalte) const {
    for (const Feld& f : felder_)
        if (f.spalte.compare(spalte, Qt::CaseInsensitive) == 0) return f.w;
    return nullptr;
}

bool FeldBindung::fokus(const QString& spalte) const {
    QWidget* w = feld(spalte);
    // Climbs from the field to the window so that nested tabs are all switched. QTabWidget keeps
    // its pages in an inner stack, which is why the tab widget is sought as the grandparent;
    // indexOf() confirms that the widget is really one of its pages.
    if (!w) return false;
    // a field on a page not shown takes no focus: its pages come forward first
    for (QWidget* seite = w; seite->parentWidget(); seite = seite->parentWidget())
        if (auto* reiter = qobject_cast<QTabWidget*>(seite->parentWidget()->parentWidget()); reiter && reiter->indexOf(seite) >= 0)
            reiter->setCurrentWidget(seite);
    w->setFocus();
    return true;
}

QList<QWidget*> FeldBindung::felder() const {
    QList<QWidget*> l;
    for (const Feld& f : felder_) l << f.w;
    return l;
}

} // namespace core
