#include "core/SchreibPruefung.h"

#include "core/Feldlaenge.h"
#include "core/Series.h"
#include "core/Vako_Tables.h"
#include "core/Verweise.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "db/WriteCheck.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>

namespace core {

namespace {

// ---- reading a statement's text

bool istWortZeichen(QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_'); }

// The statement with its comments replaced by a space. `grund` names what keeps its values from being read
// by position: a '?' inside a comment, a placeholder other than '?'.
QString ohneKommentare(const QString& sql, QString& grund) {
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if ((ch == QLatin1Char('-') && next == QLatin1Char('-')) || (ch == QLatin1Char('/') && next == QLatin1Char('*'))) {
            const bool zeile = ch == QLatin1Char('-');
            qsizetype ende = zeile ? sql.indexOf(QLatin1Char('\n'), i) : sql.indexOf(QLatin1StringView("*/"), i + 2);
            if (ende < 0) ende = sql.size();
            else if (!zeile) ende += 2;
            if (QStringView(sql).mid(i, ende - i).contains(QLatin1Char('?'))) grund = QStringLiteral("ein '?' in einem Kommentar");
            out += QLatin1Char(' ');
            i = ende - 1;
            continue;
        } else if (ch == QLatin1Char(':') && (next.isLetter() || next == QLatin1Char('_')) && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            grund = QStringLiteral("ein benannter Platzhalter");
        } else if ((ch == QLatin1Char('$') || ch == QLatin1Char('@')) && istWortZeichen(next) && (i == 0 || !istWortZeichen(sql[i - 1]))) {
            grund = QStringLiteral("ein Platzhalter ") + ch;
        } else if (ch == QLatin1Char('?') && next.isDigit()) {
            grund = QStringLiteral("ein nummerierter Platzhalter");
        }
        out += ch;
    }
    return out;
}

void leer(QStringView t, qsizetype& pos) {
    while (pos < t.size() && t[pos].isSpace()) ++pos;
}

// The word at `pos` (after white space), which it passes; "" when none.
QString wort(QStringView t, qsizetype& pos) {
    leer(t, pos);
    const qsizetype anfang = pos;
    while (pos < t.size() && istWortZeichen(t[pos])) ++pos;
    return t.mid(anfang, pos - anfang).toString();
}

// Whether the word `w` follows; passes it then.
bool folgtWort(QStringView t, qsizetype& pos, QLatin1StringView w) {
    qsizetype p = pos;
    if (wort(t, p).compare(w, Qt::CaseInsensitive) != 0) return false;
    pos = p;
    return true;
}

QString unquoted(QStringView s) {
    s = s.trimmed();
    if (s.size() >= 2 && s.front() == QLatin1Char('"') && s.back() == QLatin1Char('"')) s = s.mid(1, s.size() - 2);
    return s.toString();
}

// A table name, quoted or not, with its database: "VAKO_7"."VAKO010" -> VAKO_7.VAKO010; "" when none.
QString name(QStringView t, qsizetype& pos) {
    QString out;
    for (;;) {
        leer(t, pos);
        if (pos < t.size() && t[pos] == QLatin1Char('"')) {
            const qsizetype ende = t.indexOf(QLatin1Char('"'), pos + 1);
            if (ende < 0) return {};
            out += t.mid(pos + 1, ende - pos - 1);
            pos = ende + 1;
        } else {
            const QString w = wort(t, pos);
            if (w.isEmpty()) return {};
            out += w;
        }
        if (pos >= t.size() || t[pos] != QLatin1Char('.')) return out;
        out += QLatin1Char('.');
        ++pos;
    }
}

// Where the word `w` stands in `t` from `ab` on outside quotes and parentheses; -1 when nowhere.
qsizetype wortAufEbene(QStringView t, qsizetype ab, QLatin1StringView w) {
    int tiefe = 0;
    QChar quote;
    for (qsizetype i = ab; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('(')) {
            ++tiefe;
        } else if (ch == QLatin1Char(')')) {
            --tiefe;
        } else if (tiefe == 0 && (i == 0 || !istWortZeichen(t[i - 1])) && t.mid(i).startsWith(w, Qt::CaseInsensitive) &&
                   (i + w.size() == t.size() || !istWortZeichen(t[i + w.size()]))) {
            return i;
        }
    }
    return -1;
}

// `t` up to a top-level RETURNING.
QString ohneReturning(QStringView t) {
    const qsizetype r = wortAufEbene(t, 0, QLatin1StringView("RETURNING"));
    return (r < 0 ? t : t.left(r)).trimmed().toString();
}

// A top-level piece of a SET or VALUES list and the number of the first '?' in it (-1: none).
struct Stueck {
    QString text;
    int platz = -1;
};

// Splits `text` from `pos` at top-level commas, up to its end, a closing parenthesis of the level it
// started on (`pos` then stands on it), or a top-level word of `ende`; `platz` counts the '?' passed.
QList<Stueck> zerlege(QStringView text, int& platz, qsizetype& pos, const QStringList& ende) {
    QList<Stueck> teile(1);
    int tiefe = 0;
    QChar quote;
    for (; pos < text.size(); ++pos) {
        const QChar ch = text[pos];
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('(')) {
            ++tiefe;
        } else if (ch == QLatin1Char(')') && --tiefe < 0) {
            break;
        } else if (ch == QLatin1Char('?')) {
            if (teile.last().platz < 0) teile.last().platz = platz;
            ++platz;
        } else if (tiefe == 0 && ch == QLatin1Char(',')) {
            teile.append(Stueck{});
            continue;
        } else if (tiefe == 0 && ch.isSpace()) {
            const QStringView rest = text.mid(pos + 1);
            for (const QString& wort : ende)
                if (rest.startsWith(wort, Qt::CaseInsensitive) && (rest.size() == wort.size() || !istWortZeichen(rest[wort.size()])))
                    return teile;
        }
        teile.last().text += ch;
    }
    return teile;
}

// Moves `pos` past white space; whether `ch` follows, which it then passes too.
bool folgt(QStringView text, qsizetype& pos, QChar ch) {
    leer(text, pos);
    if (pos >= text.size() || text[pos] != ch) return false;
    ++pos;
    return true;
}

// ---- what the registry of links says about a table

struct Tabellenverweise {
    QSet<QString> halter;    // tables that hold links (base name, upper case)
    QSet<QString> ziele;     // tables whose rows links name
    QHash<QString, QSet<QString>> spalten;   // by holding table: the link columns and the columns their conditions read
};

const Tabellenverweise& tabellenverweise() {
    static const Tabellenverweise t = [] {
        Tabellenverweise out;
        for (const Verweis& v : verweise()) {
            const QString h = v.tabelle.toUpper();
            out.halter.insert(h);
            out.ziele.insert(v.ziel.toUpper());
            out.spalten[h].insert(v.spalte.toUpper());
            for (const QString& m : v.merkmale) out.spalten[h].insert(m.toUpper());
        }
        return out;
    }();
    return t;
}

// The series that number the rows of `def`: its running numbers, unless the engine gives them, and those
// declared for it.
QList<const Series*> reihenVon(const db::TableDef& def) {
    QList<const Series*> out;
    if (def.column(QStringLiteral("LfdNr")) && !def.hasIdentity()) out << &series::lfdNr;
    for (const Series* s : series::declared())
        if (s->table.compare(def.name, Qt::CaseInsensitive) == 0) out << s;
    return out;
}
bool nummeriert(const db::TableDef& def) { return !reihenVon(def).isEmpty(); }

bool haeltVerweise(const db::TableDef& def) { return tabellenverweise().halter.contains(def.name.toUpper()); }
bool wirdGenannt(const db::TableDef& def) { return tabellenverweise().ziele.contains(def.name.toUpper()); }
// A column whose value a link's check reads: the link itself or a column its condition reads.
bool verweisSpalte(const db::TableDef& def, const QString& spalte) {
    return tabellenverweise().spalten.value(def.name.toUpper()).contains(spalte.toUpper());
}

// The links of the registry with their condition left out, at fixed addresses: for links whose rows were
// already chosen by their condition.
const Verweis* ohneBedingung(const Verweis& v) {
    static const QList<Verweis> alle = [] {
        QList<Verweis> out = verweise();
        for (Verweis& w : out) {
            w.bedingung.clear();
            w.merkmale.clear();
        }
        return out;
    }();
    return &alle[&v - verweise().constData()];
}

// ---- the statement as read

enum class Form {
    Keine,      // stores and deletes nothing the check looks at
    Werte,      // INSERT ... VALUES or UPDATE ... SET
    Kopie,      // INSERT ... SELECT
    Loeschen,   // DELETE from a table whose rows links name
    Unlesbar,   // writes a table with links in a shape the check cannot read
};

// The column a bound value is stored into.
struct Ziel {
    const db::ColumnDef* spalte = nullptr;   // none: a value nothing is checked for
    QString feld;                            // as the statement writes it
    bool operator==(const Ziel&) const = default;
};

// What a statement text stores where: read once per text, then only its values are checked.
struct Anweisung {
    Form form = Form::Keine;
    QString table;   // as the statement names it, without quotes
    const db::TableDef* def = nullptr;
    // Per bind position; for rows of an INSERT that are alike, those of one row, repeated `zeilen` times.
    QList<Ziel> ziele;
    qsizetype zeilen = 1;
    VerweisAnweisung verweise;   // what it stores into columns that name other rows
    QList<const Verweis*> bedingtGeaendert;   // UPDATE: links whose condition it changes, leaving the link alone
    QList<std::pair<const Verweis*, qint64>> feste;   // numbers written into links as literals
    QSet<qint64> festeLfdNr;                          // and into LfdNr
    QStringList spalten;   // INSERT ... SELECT: its columns
    QString auswahl;       // and its SELECT
    bool ganzeKopie = false;   // the SELECT takes the same columns from another copy of the same table
    QString wo;            // DELETE: its WHERE part, "" for every row
    QString grund;         // Unlesbar: what the check cannot read
    bool nurNummern = false;   // a DELETE from a table no link names: the numbers of its rows are kept
    bool schreibtWerte = true;   // INSERT, UPDATE
    bool loescht = false;        // DELETE, a replace
    // UPDATE: it may change a column a link names a row by (LfdNr, an order number), or cannot be read: the
    // rows the transaction found are looked up again (Connection::foundKeys)
    bool schluesselGeaendert = false;
};

Anweisung unlesbar(Anweisung a, const QString& grund) {
    a.form = Form::Unlesbar;
    a.grund = grund;
    a.ziele.clear();
    a.verweise = VerweisAnweisung{};
    a.bedingtGeaendert.clear();
    a.feste.clear();
    return a;
}

// Whether a value written as `text` into a link names no row: null, a number not above 0, an empty text.
bool nenntNichts(const QString& text) {
    static const QRegularExpression keins(QStringLiteral("^(NULL|[-+]?0*|-\\d+|'\\s*0?\\s*')$"), QRegularExpression::CaseInsensitiveOption);
    return keins.match(text.trimmed()).hasMatch();
}

// The whole number a literal stands for (42, '42'); nullopt for any other text.
std::optional<qint64> literalZahl(const QString& text) {
    static const QRegularExpression zahl(QStringLiteral("^'?\\s*(\\d{1,15})\\s*'?$"));
    const auto m = zahl.match(text.trimmed());
    if (!m.hasMatch() || text.trimmed().startsWith(QLatin1Char('\'')) != text.trimmed().endsWith(QLatin1Char('\''))) return std::nullopt;
    return m.captured(1).toLongLong();
}

// The value a constant stands for: 'text' (quotes doubled inside), a whole number, NULL; nullopt for anything
// else (an expression, a name).
std::optional<QVariant> literalWert(const QString& roh) {
    static const QRegularExpression text(QStringLiteral("^'((?:[^']|'')*)'$"));
    static const QRegularExpression zahl(QStringLiteral("^[-+]?\\d{1,15}$"));
    const QString t = roh.trimmed();
    if (const auto m = text.match(t); m.hasMatch()) return QVariant(m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")));
    if (zahl.match(t).hasMatch()) return QVariant(t.toLongLong());
    if (t.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return QVariant();
    return std::nullopt;
}

// Notes where a piece of a VALUES or SET list stores its value: a '?' is checked; a number written into a link
// without a condition is looked up as a bound one; anything else in a column a link's check reads makes the
// statement unreadable, but a value that names nothing in the link itself.
bool merke(const db::TableDef& def, Anweisung& a, const QString& feld, const Stueck& s, QString& grund) {
    if (s.text.trimmed() == QLatin1String("?")) {
        a.ziele[s.platz] = Ziel{def.column(feld), feld};
        return true;
    }
    const bool lfdNr = feld.compare(QLatin1String("LfdNr"), Qt::CaseInsensitive) == 0;
    if (lfdNr)
        if (const auto n = literalZahl(s.text)) a.festeLfdNr.insert(*n);
    if (!verweisSpalte(def, feld)) return true;
    const QList<const Verweis*> links = verweiseVon(def.name, feld);
    if (!links.isEmpty() && nenntNichts(s.text)) return true;
    // a constant in a column only a condition reads: the condition is judged with it
    if (links.isEmpty() && s.platz < 0)
        if (const std::optional<QVariant> wert = literalWert(s.text)) {
            // rows of one INSERT that differ in it would each need their own judgement
            const auto da = a.verweise.festeWerte.constFind(feld.toUpper());
            if (da == a.verweise.festeWerte.cend() || *da == *wert) {
                a.verweise.festeWerte.insert(feld.toUpper(), *wert);
                return true;
            }
        }
    const std::optional<qint64> n = s.platz < 0 ? literalZahl(s.text) : std::nullopt;
    bool lesbar = n.has_value() && !links.isEmpty();
    for (const Verweis* v : links) lesbar = lesbar && v->bedingung.isEmpty() && !v->text;
    if (lesbar) {
        for (const Verweis* v : links) a.feste.append({v, *n});
        return true;
    }
    grund = QStringLiteral("der Wert ") + s.text.trimmed() + QStringLiteral(" für ") + feld;
    return false;
}

// Notes the positions whose column names another row, once per statement text.
void leseVerweise(const db::TableDef& def, Anweisung& a, bool einfuegen) {
    VerweisAnweisung& v = a.verweise;
    v.tabelle = a.table;
    v.einfuegen = einfuegen;
    v.proZeile = a.ziele.size();
    v.zeilen = a.zeilen;
    for (int p = 0; p < a.ziele.size(); ++p) {
        const QString& feld = a.ziele[p].feld;
        if (feld.isEmpty()) continue;
        if (!v.spalten.contains(feld.toUpper())) v.spalten.insert(feld.toUpper(), p);
        if (feld.compare(QLatin1String("LfdNr"), Qt::CaseInsensitive) == 0) v.lfdNrPlaetze << p;
        for (const Verweis* link : verweiseVon(def.name, feld)) v.verweise.append({p, link});
    }
    if (einfuegen) return;
    for (const Verweis& link : verweise()) {
        if (link.tabelle != def.name || v.spalten.contains(link.spalte.toUpper())) continue;
        for (const QString& m : link.merkmale)
            if (v.spalten.contains(m.toUpper()) || v.festeWerte.contains(m.toUpper())) {
                a.bedingtGeaendert << &link;
                break;
            }
    }
}

// The INSERT rows "(?,?),(?,?)" from `pos` (past the first '(') on, each as many values as `spalten`; false
// with `grund` for a row the check cannot read.
bool leseZeilen(QStringView text, qsizetype& pos, const QStringList& spalten, const db::TableDef& def, Anweisung& a, QString& grund) {
    int platz = 0;
    qsizetype zeilen = 0;
    int proZeile = 0;
    do {
        const QList<Stueck> werte = zerlege(text, platz, pos, {});
        if (werte.size() != spalten.size()) {
            grund = QStringLiteral("eine Zeile mit %1 statt %2 Werten").arg(werte.size()).arg(spalten.size());
            return false;
        }
        a.ziele.resize(platz);
        for (int k = 0; k < werte.size(); ++k)
            if (!merke(def, a, spalten[k], werte[k], grund)) return false;
        if (++zeilen == 1) proZeile = platz;
        ++pos;
    } while (folgt(text, pos, QLatin1Char(',')) && folgt(text, pos, QLatin1Char('(')));
    // Rows alike (as insertRecords writes them) are kept once.
    if (zeilen > 1 && proZeile > 0 && a.ziele.size() == zeilen * proZeile) {
        bool gleich = true;
        for (qsizetype p = proZeile; gleich && p < a.ziele.size(); ++p) gleich = a.ziele[p] == a.ziele[p % proZeile];
        if (gleich) {
            a.ziele.resize(proZeile);
            a.zeilen = zeilen;
        }
    }
    return true;
}

// What may follow the rows of an INSERT ... VALUES: nothing, RETURNING, or ON CONFLICT ... DO NOTHING.
bool leserlicherSchluss(QStringView rest) {
    rest = rest.trimmed();
    if (rest.isEmpty() || rest.startsWith(QLatin1StringView("RETURNING"), Qt::CaseInsensitive)) return true;
    qsizetype pos = 0;
    if (!folgtWort(rest, pos, QLatin1StringView("ON")) || !folgtWort(rest, pos, QLatin1StringView("CONFLICT"))) return false;
    const qsizetype tun = wortAufEbene(rest, pos, QLatin1StringView("DO"));
    if (tun < 0) return false;
    pos = tun + 2;
    if (!folgtWort(rest, pos, QLatin1StringView("NOTHING"))) return false;
    return ohneReturning(rest.mid(pos)).isEmpty();
}

// Whether `auswahl` takes the columns `spalten` as they are from another copy of table `def` (another
// database's, a per-customer one): "SELECT a,b FROM VAKO_7.VAKO010 [WHERE ...]".
bool kopiertDieselbeTabelle(const QString& auswahl, const QStringList& spalten, const db::TableDef& def) {
    qsizetype pos = 0;
    if (!folgtWort(auswahl, pos, QLatin1StringView("SELECT"))) return false;
    const qsizetype von = wortAufEbene(auswahl, pos, QLatin1StringView("FROM"));
    if (von < 0) return false;
    const QStringList genommen = auswahl.mid(pos, von - pos).split(QLatin1Char(','));
    if (genommen.size() != spalten.size()) return false;
    for (qsizetype i = 0; i < spalten.size(); ++i)
        if (unquoted(genommen[i]).compare(spalten[i], Qt::CaseInsensitive) != 0) return false;
    pos = von + 4;
    const db::TableDef* quelle = schemaTabelle(name(auswahl, pos));
    if (quelle != &def) return false;
    const QString rest = auswahl.mid(pos).trimmed();
    return rest.isEmpty() || (rest.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive) && wortAufEbene(rest, 0, QLatin1StringView("UNION")) < 0 &&
                              wortAufEbene(rest, 0, QLatin1StringView("JOIN")) < 0);
}

Anweisung leseEinfuegen(QStringView text, qsizetype pos, bool ersetzt) {
    Anweisung a;
    if (!ersetzt && folgtWort(text, pos, QLatin1StringView("OR"))) {
        const QString art = wort(text, pos);
        ersetzt = art.compare(QLatin1String("REPLACE"), Qt::CaseInsensitive) == 0;
    }
    if (!folgtWort(text, pos, QLatin1StringView("INTO"))) return unlesbar(a, QStringLiteral("kein INTO"));
    a.table = name(text, pos);
    a.def = schemaTabelle(a.table);
    if (!a.def) return a;
    // a replace deletes the row it meets
    a.loescht = ersetzt;
    if (ersetzt) return unlesbar(a, QStringLiteral("ein Ersetzen, das Zeilen löscht"));
    if (!folgt(text, pos, QLatin1Char('('))) return unlesbar(a, QStringLiteral("keine Spaltenliste"));
    const qsizetype zu = text.indexOf(QLatin1Char(')'), pos);
    if (zu < 0) return unlesbar(a, QStringLiteral("keine Spaltenliste"));
    QStringList spalten;
    for (const QStringView s : text.mid(pos, zu - pos).split(QLatin1Char(','))) spalten << unquoted(s);
    pos = zu + 1;
    const qsizetype nach = pos;
    const QString w = wort(text, pos).toUpper();
    if (w == QLatin1String("VALUES")) {
        if (!folgt(text, pos, QLatin1Char('('))) return unlesbar(a, QStringLiteral("VALUES ohne Zeile"));
        QString grund;
        if (!leseZeilen(text, pos, spalten, *a.def, a, grund)) return unlesbar(a, grund);
        if (!leserlicherSchluss(text.mid(pos))) return unlesbar(a, QStringLiteral("ein ON CONFLICT, das Werte ändert"));
        a.form = Form::Werte;
        leseVerweise(*a.def, a, true);
        return a;
    }
    if (w == QLatin1String("SELECT") || w == QLatin1String("WITH") || (w.isEmpty() && folgt(text, pos, QLatin1Char('(')))) {
        const QStringView auswahl = text.mid(nach).trimmed();
        if (wortAufEbene(auswahl, 0, QLatin1StringView("ON")) >= 0 && wortAufEbene(auswahl, 0, QLatin1StringView("CONFLICT")) >= 0)
            return unlesbar(a, QStringLiteral("ein ON CONFLICT"));
        a.form = Form::Kopie;
        a.spalten = spalten;
        a.auswahl = ohneReturning(auswahl);
        a.ganzeKopie = kopiertDieselbeTabelle(a.auswahl, spalten, *a.def);
        return a;
    }
    return unlesbar(a, QStringLiteral("weder VALUES noch SELECT"));
}

Anweisung leseAendern(QStringView text, qsizetype pos) {
    static const QRegularExpression zuweisung(QStringLiteral("^\\s*(\"?)(\\w+)\\1\\s*=(.*)$"), QRegularExpression::DotMatchesEverythingOption);
    Anweisung a;
    a.schluesselGeaendert = true;   // until its assignments are read
    if (folgtWort(text, pos, QLatin1StringView("OR"))) return unlesbar(a, QStringLiteral("ein UPDATE OR"));
    if (folgtWort(text, pos, QLatin1StringView("ONLY"))) return unlesbar(a, QStringLiteral("ein UPDATE ONLY"));
    a.table = name(text, pos);
    a.def = schemaTabelle(a.table);
    if (!a.def) return a;
    // a name for the table ("UPDATE VAKO017 AS t SET"), which the rows it changes are read with
    QString alias;
    if (!folgtWort(text, pos, QLatin1StringView("SET"))) {
        folgtWort(text, pos, QLatin1StringView("AS"));
        alias = wort(text, pos);
        if (alias.isEmpty() || !folgtWort(text, pos, QLatin1StringView("SET"))) return unlesbar(a, QStringLiteral("ein Name für die Tabelle"));
    }
    int platz = 0;
    const QList<Stueck> teile = zerlege(text, platz, pos, {QStringLiteral("WHERE"), QStringLiteral("FROM"), QStringLiteral("RETURNING")});
    a.ziele.resize(platz);
    QStringList schluessel{QStringLiteral("LfdNr")};
    for (const Verweis& v : verweiseAuf(a.def->name)) schluessel << verweisSchluessel(v);
    bool schluesselGesetzt = false;
    for (const Stueck& s : teile) {
        const auto z = zuweisung.match(s.text);
        if (!z.hasMatch()) return unlesbar(a, QStringLiteral("die Zuweisung ") + s.text.trimmed());
        QString grund;
        if (!merke(*a.def, a, z.captured(2), Stueck{z.captured(3), s.platz}, grund)) return unlesbar(a, grund);
        schluesselGesetzt = schluesselGesetzt || schluessel.contains(z.captured(2), Qt::CaseInsensitive);
    }
    a.schluesselGeaendert = schluesselGesetzt;
    a.form = Form::Werte;
    leseVerweise(*a.def, a, false);
    const QStringView rest = text.mid(pos).trimmed();
    a.verweise.woLesbar = !rest.startsWith(QLatin1StringView("FROM"), Qt::CaseInsensitive);
    a.verweise.wo = (alias.isEmpty() ? QString() : QStringLiteral("AS ") + alias + QLatin1Char(' ')) + ohneReturning(rest);
    a.verweise.woAb = platz;
    return a;
}

Anweisung leseLoeschen(QStringView text, qsizetype pos) {
    Anweisung a;
    a.schreibtWerte = false;
    a.loescht = true;
    if (!folgtWort(text, pos, QLatin1StringView("FROM"))) return unlesbar(a, QStringLiteral("DELETE ohne FROM"));
    if (folgtWort(text, pos, QLatin1StringView("ONLY"))) return unlesbar(a, QStringLiteral("ein DELETE ONLY"));
    a.table = name(text, pos);
    a.def = schemaTabelle(a.table);
    if (!a.def) return a;
    // a name for the table ("DELETE FROM VAKO052 AS r WHERE r.AtrNrS=?"): its rows are read under that name;
    // the names the check's own statements give their tables would mix with it
    QString alias;
    {
        qsizetype p = pos;
        const bool as = folgtWort(text, p, QLatin1StringView("AS"));
        const QString w = wort(text, p);
        if (as || (!w.isEmpty() && w.compare(QLatin1String("WHERE"), Qt::CaseInsensitive) != 0 &&
                   w.compare(QLatin1String("RETURNING"), Qt::CaseInsensitive) != 0)) {
            static const QStringList eigene{QStringLiteral("h"), QStringLiteral("n"), QStringLiteral("z"), QStringLiteral("e"), QStringLiteral("q"), QStringLiteral("x")};
            if (w.isEmpty() || eigene.contains(w, Qt::CaseInsensitive)) return unlesbar(a, QStringLiteral("ein Name für die Tabelle"));
            alias = w;
            pos = p;
        }
    }
    const QStringView rest = text.mid(pos).trimmed();
    if (!rest.isEmpty() && !rest.startsWith(QLatin1StringView("WHERE"), Qt::CaseInsensitive) &&
        !rest.startsWith(QLatin1StringView("RETURNING"), Qt::CaseInsensitive))
        return unlesbar(a, QStringLiteral("ein Verbund"));
    a.form = Form::Loeschen;
    a.wo = (alias.isEmpty() ? QString() : QStringLiteral("AS ") + alias + QLatin1Char(' ')) + ohneReturning(rest);
    return a;
}

// A WITH statement: refused when one of its parts writes a table the check guards.
Anweisung leseMit(const QString& text) {
    static const QRegularExpression schreibt(QStringLiteral("\\b(INSERT|UPDATE|DELETE|REPLACE)\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression davor(QStringLiteral("\\b(FOR|KEY|DO)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    Anweisung a;
    auto it = schreibt.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        if (davor.match(text.left(m.capturedStart())).hasMatch()) continue;   // FOR UPDATE, DO UPDATE
        qsizetype pos = m.capturedEnd();
        const QString w = m.captured(1).toUpper();
        if (w == QLatin1String("REPLACE") && (folgt(text, pos, QLatin1Char('(')))) continue;   // the function
        const Anweisung teil = w == QLatin1String("INSERT")    ? leseEinfuegen(text, pos, false)
                               : w == QLatin1String("REPLACE") ? leseEinfuegen(text, pos, true)
                               : w == QLatin1String("UPDATE")  ? leseAendern(text, pos)
                                                               : leseLoeschen(text, pos);
        if (!teil.def && !teil.table.isEmpty() && teil.form != Form::Unlesbar) continue;   // a table outside the schema
        if (!teil.def || (teil.schreibtWerte && haeltVerweise(*teil.def)) || (teil.loescht && wirdGenannt(*teil.def))) {
            a.table = teil.table;
            return unlesbar(a, QStringLiteral("ein Schreiben in WITH"));
        }
    }
    return a;
}

// Reads what a statement stores and deletes where; unreadable only for a table the check guards.
Anweisung lese(const QString& sql) {
    QString grund;
    const QString klar = ohneKommentare(sql, grund);
    const QStringView text(klar);
    qsizetype pos = 0;
    const QString w = wort(text, pos).toUpper();
    Anweisung a = w == QLatin1String("INSERT")    ? leseEinfuegen(text, pos, false)
                  : w == QLatin1String("REPLACE") ? leseEinfuegen(text, pos, true)
                  : w == QLatin1String("UPDATE")  ? leseAendern(text, pos)
                  : w == QLatin1String("DELETE")  ? leseLoeschen(text, pos)
                  : w == QLatin1String("WITH")    ? leseMit(klar)
                                                  : Anweisung{};
    if (!grund.isEmpty() && (a.def || a.form == Form::Unlesbar)) a = unlesbar(a, grund);
    // a table without links stores and deletes nothing the check of links reads
    if (a.def && !((a.schreibtWerte && haeltVerweise(*a.def)) || (a.loescht && wirdGenannt(*a.def)))) {
        if (a.form == Form::Loeschen && nummeriert(*a.def)) {
            // no link names its rows: only their numbers are kept
            a.form = Form::Keine;
            a.nurNummern = true;
        } else if (a.form == Form::Unlesbar || a.form == Form::Kopie || a.form == Form::Loeschen) {
            a = Anweisung{};
        }
    }
    return a;
}

// The statements read last, by text. Statements are built from a few patterns, so a few hundred texts
// cover what a program runs; a row count of a multi-row INSERT makes a text of its own, hence the
// bound on their length too.
class Gelesen {
public:
    std::shared_ptr<const Anweisung> anweisung(const QString& sql) {
        {
            std::lock_guard<std::mutex> lock(sperre_);
            if (const auto it = index_.constFind(sql); it != index_.cend()) {
                reihe_.splice(reihe_.begin(), reihe_, it.value());
                return it.value()->second;
            }
        }
        auto a = std::make_shared<const Anweisung>(lese(sql));   // outside the lock: a long text takes a while
        std::lock_guard<std::mutex> lock(sperre_);
        if (sql.size() > kZeichen || index_.contains(sql)) return a;
        reihe_.emplace_front(sql, a);
        index_.insert(sql, reihe_.begin());
        zeichen_ += sql.size();
        while (index_.size() > kTexte || zeichen_ > kZeichen) {
            zeichen_ -= reihe_.back().first.size();
            index_.remove(reihe_.back().first);
            reihe_.pop_back();
        }
        return a;
    }

private:
    static constexpr qsizetype kTexte = 256;
    static constexpr qsizetype kZeichen = 1 << 20;
    using Eintrag = std::pair<QString, std::shared_ptr<const Anweisung>>;
    std::mutex sperre_;
    std::list<Eintrag> reihe_;   // the last used first
    QHash<QString, std::list<Eintrag>::iterator> index_;
    qsizetype zeichen_ = 0;
};

Gelesen& gelesen() {
    static Gelesen g;
    return g;
}

thread_local int t_werteGeprueft = 0;
thread_local int t_verweiseUngeprueft = 0;

void pruefeWerteVon(const Anweisung& a, const QVariantList& binds) {
    const qsizetype proZeile = a.ziele.size();
    const qsizetype n = std::min(binds.size(), proZeile * a.zeilen);
    for (qsizetype p = 0; p < n; ++p) {
        const Ziel& z = a.ziele[p % proZeile];
        if (z.spalte)
            if (auto refused = wertPasstNicht(a.table, z.feld, *z.spalte, binds[p])) throw *refused;
    }
}

// ---- the checks

QString fehltMeldung(const Verweis& v, const QString& wert) {
    return QStringLiteral("Hinweis:\r\n\r\n") + v.tabelle + QLatin1Char('.') + v.spalte + QStringLiteral(" nennt den Datensatz ") + wert +
           QStringLiteral(" aus ") + v.ziel + QStringLiteral(", den es nicht gibt.\r\nEs wurde nichts gespeichert.");
}

// A number given as text or as a double as the engine stores it in an integer column: SQLite keeps
// '99999.0' and '9.9999e4' as 99999. nullopt for a value that is no whole number.
std::optional<qint64> ganzeZahl(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return 0;
        bool ok = false;
        if (const qint64 n = s.toLongLong(&ok); ok) return n;
        const double d = s.toDouble(&ok);
        if (!ok) return std::nullopt;
        return ganzeZahl(QVariant(d));
    }
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15) return std::nullopt;
    return qint64(d);
}

// The binds with the values of integer links given as text or double replaced by the number they store.
QVariantList alsNummern(const VerweisAnweisung& a, const QVariantList& binds) {
    if (a.leer() || a.proZeile <= 0) return binds;
    std::optional<QVariantList> out;
    const qsizetype zeilen = std::min(a.zeilen, binds.size() / a.proZeile);
    for (qsizetype z = 0; z < zeilen; ++z)
        for (const auto& [platz, v] : a.verweise) {
            const qsizetype i = z * a.proZeile + platz;
            const QVariant& b = binds[i];
            const int typ = b.typeId();
            if (v->text || b.isNull() || (typ != QMetaType::QString && typ != QMetaType::Double && typ != QMetaType::Float)) continue;
            const std::optional<qint64> n = ganzeZahl(b);
            if (!n) throw FieldRefused(fehltMeldung(*v, b.toString()), v->spalte);
            if (!out) out = binds;
            (*out)[i] = *n;
        }
    return out ? *out : binds;
}

// An UPDATE that changes a column a link's condition reads and leaves the link alone: the links of the rows
// it changes, as they then stand, are looked up.
void pruefeBedingteVerweise(db::Connection& c, const Anweisung& a, const QVariantList& binds) {
    for (const Verweis* v : a.bedingtGeaendert) {
        if (!a.verweise.woLesbar) throw db::DbError(QStringLiteral("Die Änderung von ") + a.table + QStringLiteral(" kann nicht geprüft werden"));
        QStringList spalten{v->spalte};
        QVariantList werte;
        for (const QString& m : v->merkmale) {
            const auto p = a.verweise.spalten.constFind(m.toUpper());
            const auto fest = a.verweise.festeWerte.constFind(m.toUpper());
            if (p == a.verweise.spalten.cend() && fest == a.verweise.festeWerte.cend()) {
                spalten << m;
                continue;
            }
            const db::ColumnDef* col = a.def->column(m);
            const bool zahl = col && col->type == db::ColumnType::Integer;
            spalten << QStringLiteral("CAST(? AS %1) AS %2").arg(zahl ? QStringLiteral("INTEGER") : QStringLiteral("VARCHAR(250)"), m);
            if (p != a.verweise.spalten.cend()) werte << (*p < binds.size() ? binds[*p] : QVariant());
            else werte << *fest;
        }
        werte << binds.mid(a.verweise.woAb);
        const db::Rows rows = c.select(QStringLiteral("SELECT DISTINCT h.") + v->spalte + QStringLiteral(" FROM (SELECT ") + spalten.join(QLatin1Char(',')) +
                                           QStringLiteral(" FROM ") + a.table + QLatin1Char(' ') + a.verweise.wo + QStringLiteral(") h WHERE ") +
                                           v->bedingung,
                                       werte);
        if (rows.isEmpty()) continue;
        VerweisAnweisung gesucht;
        gesucht.tabelle = a.table;
        gesucht.einfuegen = true;
        gesucht.proZeile = 1;
        gesucht.zeilen = rows.size();
        gesucht.verweise = {{0, ohneBedingung(*v)}};
        QVariantList nummern;
        for (const db::Row& r : rows) nummern << r.value(0);
        pruefeVerweise(c, gesucht, alsNummern(gesucht, nummern));
    }
}

// The numbers a statement writes into links as literals, looked up as bound ones are; a row of its own table
// that the statement itself writes may be named.
void pruefeFeste(db::Connection& c, const Anweisung& a, const QVariantList& binds) {
    if (a.feste.isEmpty()) return;
    QSet<qint64> eigene = a.festeLfdNr;
    if (a.verweise.einfuegen && a.verweise.proZeile > 0)
        for (qsizetype z = 0; z < std::min(a.verweise.zeilen, binds.size() / a.verweise.proZeile); ++z)
            for (const int p : a.verweise.lfdNrPlaetze) eigene.insert(binds[z * a.verweise.proZeile + p].toLongLong());
    QHash<const Verweis*, QVariantList> nachVerweis;
    for (const auto& [v, n] : a.feste)
        if (!(v->ziel == a.def->name && a.verweise.einfuegen && eigene.contains(n))) nachVerweis[v] << n;
    for (auto it = nachVerweis.cbegin(); it != nachVerweis.cend(); ++it) {
        VerweisAnweisung gesucht;
        gesucht.tabelle = a.table;
        gesucht.einfuegen = true;
        gesucht.proZeile = 1;
        gesucht.zeilen = it.value().size();
        gesucht.verweise = {{0, it.key()}};
        pruefeVerweise(c, gesucht, it.value());
    }
}

// The two sides that compare a link's value (SQL `wert`) with its target's key (SQL `schluessel`).
std::pair<QString, QString> vergleich(const Verweis& v, const QString& wert, const QString& schluessel) {
    const db::TableDef* ziel = vakoTable(v.ziel);
    const db::ColumnDef* k = ziel ? ziel->column(verweisSchluessel(v)) : nullptr;
    const bool keyText = k && k->type == db::ColumnType::Varchar;
    if (!v.text && !keyText) return {wert, schluessel};
    return {QStringLiteral("TRIM(") + wert + QLatin1Char(')'),
            keyText ? QStringLiteral("TRIM(") + schluessel + QLatin1Char(')') : QStringLiteral("CAST(") + schluessel + QStringLiteral(" AS VARCHAR(40))")};
}

// SQL that holds when link value `wert` names a row (not null, above 0, not an empty text).
QString nennt(const Verweis& v, const QString& wert) {
    return v.text ? QStringLiteral("COALESCE(TRIM(") + wert + QStringLiteral("),'') NOT IN ('','0')") : wert + QStringLiteral(">0");
}

// An INSERT ... SELECT: each link it selects is looked for in one statement (held as a single write holds
// it); a copy of a table's rows into another copy of the same table takes them as they stand.
void pruefeKopie(db::Connection& c, const Anweisung& a, const QVariantList& binds) {
    if (a.ganzeKopie) return;
    QSet<QString> genommen;
    for (const QString& s : a.spalten) genommen.insert(s.toUpper());
    const QString q = QStringLiteral("WITH q(") + a.spalten.join(QLatin1Char(',')) + QStringLiteral(") AS (") + a.auswahl + QStringLiteral(") ");
    for (const QString& spalte : a.spalten)
        for (const Verweis* v : verweiseVon(a.def->name, spalte)) {
            QString h = QStringLiteral("q");
            QString mit = q;
            QStringList fehlen;
            for (const QString& m : v->merkmale)
                if (!genommen.contains(m.toUpper())) fehlen << QStringLiteral("CAST(NULL AS VARCHAR(250)) AS ") + m;
            if (!fehlen.isEmpty()) {
                mit += QStringLiteral(", h AS (SELECT q.*, ") + fehlen.join(QLatin1Char(',')) + QStringLiteral(" FROM q) ");
                h = QStringLiteral("h");
            }
            const QString ziel = verweisZielTabelle(c, a.table, v->ziel);
            const auto [wert, schluessel] = vergleich(*v, QStringLiteral("n.") + v->spalte, QStringLiteral("z.") + verweisSchluessel(*v));
            QString wo = QStringLiteral(" WHERE ") + nennt(*v, QStringLiteral("n.") + v->spalte);
            if (!v->bedingung.isEmpty()) wo += QStringLiteral(" AND (") + v->bedingung + QLatin1Char(')');
            if (v->ziel == a.def->name && !v->text && verweisSchluessel(*v) == QLatin1String("LfdNr") && genommen.contains(QStringLiteral("LFDNR")))
                wo += QStringLiteral(" AND ") + wert + QStringLiteral(" NOT IN (SELECT e.LfdNr FROM ") + h + QStringLiteral(" e WHERE e.LfdNr IS NOT NULL)");   // rows it writes
            const QString trifft = wert + QLatin1Char('=') + schluessel;
            if (c.engine() == db::Engine::PostgreSQL)
                c.select(mit + QStringLiteral("SELECT z.") + verweisSchluessel(*v) + QStringLiteral(" FROM ") + ziel + QStringLiteral(" z WHERE EXISTS (SELECT 1 FROM ") +
                             h + QStringLiteral(" n") + wo + QStringLiteral(" AND ") + trifft + QStringLiteral(") ORDER BY 1") + c.dialect().forKeyShare(),
                         binds);
            const std::optional<db::Row> fehlt =
                c.first(mit + QStringLiteral("SELECT n.") + v->spalte + QStringLiteral(" FROM ") + h + QStringLiteral(" n") + wo +
                            QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + ziel + QStringLiteral(" z WHERE ") + trifft + QStringLiteral(") LIMIT 1"),
                        binds);
            if (fehlt) throw FieldRefused(fehltMeldung(*v, fehlt->value(0).toString()), v->spalte);
        }
}

// Whether `tabelle` exists, remembered on the connection until its schema changes.
bool gibtEs(db::Connection& c, const QString& tabelle) {
    const QString schluessel = QStringLiteral("schreibpruefung.tabelle:") + tabelle.toLower();
    QHash<QString, QVariant>& memo = c.schemaMemo();
    if (const auto it = memo.constFind(schluessel); it != memo.cend()) return it->toBool();
    const bool da = c.tableExists(tabelle);
    memo.insert(schluessel, da);
    return da;
}

// Where rows of holding table `halter` that name rows of `tabelle` (as a DELETE names it) lie, with what
// restricts them to that copy's customer.
struct Halter {
    QString tabelle;
    QString wo;
    QVariantList binds;
};

QList<Halter> halterVon(db::Connection& c, const QString& tabelle, const QString& ziel, const Verweis& v) {
    const qsizetype punkt = tabelle.lastIndexOf(QLatin1Char('.'));
    const QString datenbank = punkt >= 0 ? tabelle.left(punkt + 1) : QString();
    static const QRegularExpression kopie(QStringLiteral("^(.+)_(\\d+)$"));
    QString kunde;
    if (const auto m = kopie.match(tabelle.mid(punkt + 1)); m.hasMatch() && isPerCustomerTable(m.captured(1))) kunde = m.captured(2);
    const bool eigen = isPerCustomerTable(v.tabelle);
    if (isPerCustomerTable(ziel)) {
        if (eigen) return {{datenbank + v.tabelle + (kunde.isEmpty() ? QString() : QLatin1Char('_') + kunde), {}, {}}};
        // a shared table of the connected database names the objects of its rows' customer
        const db::TableDef* def = vakoTable(v.tabelle);
        if (!kunde.isEmpty() && def && def->column(QStringLiteral("LfdNr_VAKO001")) && v.spalte.compare(QLatin1String("LfdNr_VAKO001"), Qt::CaseInsensitive) != 0)
            return {{v.tabelle, QStringLiteral(" AND h.LfdNr_VAKO001=?"), {kunde.toLongLong()}}};
        return {{v.tabelle, {}, {}}};
    }
    QList<Halter> out{{datenbank + v.tabelle, {}, {}}};
    const QString kundenDb = gemerkteKundenDatenbank(c);
    if (eigen && datenbank.isEmpty() && !kundenDb.isEmpty()) out.append({db::Resolver(c).inDatabase(kundenDb, v.tabelle), {}, {}});
    return out;
}

QString loeschenMeldung(const Verweis& v, const QString& tabelle) {
    return QStringLiteral("Hinweis:\r\n\r\nEin Datensatz aus ") + tabelle + QStringLiteral(" wird noch von ") + v.tabelle + QLatin1Char('.') +
           v.spalte + QStringLiteral(" genannt und wurde nicht gelöscht.\r\nEs wurde nichts gelöscht.");
}

// A DELETE from a table that links name: its rows are taken as a deletion takes them, then each link is
// looked for in one statement; refused while one names a row it deletes.
void pruefeLoeschen(db::Connection& c, const Anweisung& a, const QVariantList& binds) {
    if (c.engine() == db::Engine::PostgreSQL)
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM ") + a.table + QLatin1Char(' ') + a.wo + c.dialect().forDelete() + QStringLiteral(") x"), binds);
    for (const Verweis& v : verweiseAuf(a.def->name)) {
        const auto [wert, schluessel] = vergleich(v, QStringLiteral("h.") + v.spalte, verweisSchluessel(v));
        for (const Halter& h : halterVon(c, a.table, a.def->name, v)) {
            if (!gibtEs(c, h.tabelle)) continue;
            QString sql = QStringLiteral("SELECT 1 FROM ") + h.tabelle + QStringLiteral(" h WHERE ") + wert + QStringLiteral(" IN (SELECT ") + schluessel +
                          QStringLiteral(" FROM ") + a.table + QLatin1Char(' ') + a.wo + QLatin1Char(')');
            QVariantList werte = binds;
            if (!v.bedingung.isEmpty()) sql += QStringLiteral(" AND (") + v.bedingung + QLatin1Char(')');
            sql += h.wo;
            werte << h.binds;
            if (h.tabelle.compare(a.table, Qt::CaseInsensitive) == 0 && a.def->column(QStringLiteral("LfdNr"))) {   // rows deleted together
                sql += QStringLiteral(" AND h.LfdNr NOT IN (SELECT LfdNr FROM ") + a.table + QLatin1Char(' ') + a.wo + QLatin1Char(')');
                werte << binds;
            }
            if (c.first(sql + QStringLiteral(" LIMIT 1"), werte)) throw db::DbError(loeschenMeldung(v, a.table));
        }
    }
}

// The numbers of the rows a DELETE takes are noted as given in every series that numbers them, so none is
// given again, also one that a row holds without having drawn it (older data, rows written as they came).
void behalteNummern(db::Connection& c, const Anweisung& a, const QVariantList& binds) {
    for (const Series* s : reihenVon(*a.def)) {
        // per scope: the scope's columns, or for numbers that hold their year the year
        QStringList gruppe = s->scope;
        QStringList auswahl = s->scope;
        QVariantList werte;
        if (s->yearBand > 0) {
            gruppe = {QStringLiteral("jahr")};
            auswahl = {s->column + QStringLiteral(" / ? AS jahr")};
            werte << s->yearBand;
        }
        werte << binds;
        auswahl << s->column + QStringLiteral(" AS nummer");
        QString sql = QStringLiteral("SELECT ") + (gruppe.isEmpty() ? QString() : gruppe.join(QLatin1Char(',')) + QLatin1Char(',')) +
                      QStringLiteral("MAX(nummer) FROM (SELECT ") + auswahl.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + a.table +
                      QLatin1Char(' ') + a.wo + QStringLiteral(") d");
        if (!gruppe.isEmpty()) sql += QStringLiteral(" GROUP BY ") + gruppe.join(QLatin1Char(','));
        for (const db::Row& r : c.select(sql, werte)) {
            const qint64 n = r.value(int(gruppe.size())).toLongLong();
            if (n <= 0) continue;
            QVariantList bereich;
            for (qsizetype i = 0; i < gruppe.size(); ++i) bereich << r.value(int(i));
            keepDeletedNumber(c, *s, bereich, n, a.table);
        }
    }
}

QString unlesbarMeldung(const Anweisung& a) {
    return QStringLiteral("Interner Fehler: eine Anweisung schreibt ") + (a.table.isEmpty() ? QStringLiteral("eine Tabelle") : a.table) +
           QStringLiteral(" in einer Form, deren Verweise nicht geprüft werden können (") + a.grund +
           QStringLiteral("). Es wurde nichts gespeichert.");
}

void pruefe(db::Connection& c, const QString& sql, const QVariantList& binds) {
    const std::shared_ptr<const Anweisung> a = gelesen().anweisung(sql);
    if (a->schluesselGeaendert) c.foundKeys().clear();
    switch (t_verweiseUngeprueft > 0 ? Form::Keine : a->form) {
    case Form::Keine:
        break;
    case Form::Unlesbar:
        throw db::DbError(unlesbarMeldung(*a), sql);
    case Form::Werte: {
        // the rows named are looked for whoever checked the values
        pruefeBedingteVerweise(c, *a, binds);
        pruefeFeste(c, *a, binds);
        pruefeVerweise(c, a->verweise, alsNummern(a->verweise, binds));
        break;
    }
    case Form::Kopie:
        pruefeKopie(c, *a, binds);
        break;
    case Form::Loeschen:
        pruefeLoeschen(c, *a, binds);
        break;
    }
    // after the check: the rows a deletion takes are held by then
    if (a->form == Form::Loeschen || a->nurNummern) behalteNummern(c, *a, binds);
    if (t_werteGeprueft == 0) pruefeWerteVon(*a, binds);
}

// Whether what the check finds must hold until the statement commits.
bool haelt(const QString& sql) {
    if (t_verweiseUngeprueft > 0) return false;
    const std::shared_ptr<const Anweisung> a = gelesen().anweisung(sql);
    switch (a->form) {
    case Form::Werte: return !a->verweise.leer() || !a->bedingtGeaendert.isEmpty() || !a->feste.isEmpty();
    case Form::Kopie: return !a->ganzeKopie;
    case Form::Loeschen: return true;
    default: return false;
    }
}

} // namespace

WerteGeprueft::WerteGeprueft() { ++t_werteGeprueft; }
WerteGeprueft::~WerteGeprueft() { --t_werteGeprueft; }
VerweiseUngeprueft::VerweiseUngeprueft() { ++t_verweiseUngeprueft; }
VerweiseUngeprueft::~VerweiseUngeprueft() { --t_verweiseUngeprueft; }

void pruefeAnweisung(const QString& sql, const QVariantList& binds) {
    if (t_werteGeprueft > 0) return;
    pruefeWerteVon(*gelesen().anweisung(sql), binds);
}

void installiereSchreibPruefung() {
    static std::once_flag einmal;
    std::call_once(einmal, [] { db::setWriteCheck(pruefe, haelt); });
}

} // namespace core
