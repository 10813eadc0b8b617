#include "core/Feldlaenge.h"

#include "core/Record.h"
#include "core/Verweise.h"
#include "core/Vako_Tables.h"
#include "db/Schema.h"
#include "db/WriteCheck.h"
#include "platform/Decimal.h"
#include "platform/Zeichensatz.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <list>
#include <memory>
#include <mutex>

namespace core {

int feldBreite(const QString& table, const QString& column) {
    const db::TableDef* t = vakoTable(table);
    const db::ColumnDef* c = t ? t->column(column) : nullptr;
    return c && c->type == db::ColumnType::Varchar ? c->length : 0;
}

namespace {
// SQLite keeps a NUMERIC value as a double: 15 significant digits stay exact, so no engine takes more.
constexpr int kExakteStellen = 15;

// Digits a decimal(p,s) column takes before the point.
int stellenVorKomma(const db::ColumnDef& c) { return std::max(1, std::min(c.length, kExakteStellen) - c.scale); }
} // namespace

int zahlStellen(const QString& table, const QString& column) {
    const db::TableDef* t = vakoTable(table);
    const db::ColumnDef* c = t ? t->column(column) : nullptr;
    return c && c->type == db::ColumnType::Decimal ? stellenVorKomma(*c) : 0;
}

int zahlBreite(const QString& table, const QString& column) {
    const db::TableDef* t = vakoTable(table);
    const db::ColumnDef* c = t ? t->column(column) : nullptr;
    if (!c || c->type != db::ColumnType::Decimal) return 0;
    const int vorKomma = stellenVorKomma(*c);
    return 1 + vorKomma + (vorKomma - 1) / 3 + (c->scale > 0 ? 1 + c->scale : 0);
}

namespace {
// Captions of the columns users type into, as their windows show them (without the colon).
struct Beschriftung {
    const char* table;
    const char* column;
    const char* caption;
};
constexpr Beschriftung kBeschriftungen[] = {
    // contacts
    {"VAKO002", "Bemerkung", "Bemerkung"},
    // playgrounds and objects
    {"VAKO010", "ObjektBezeichnung", "Bezeichnung"}, {"VAKO010", "ObjektStandort", "Standort"},
    {"VAKO010", "Ort_OT", "Ort/Ortsteil"}, {"VAKO010", "KoordN", "GPS-Koord. N"}, {"VAKO010", "KoordO", "GPS-Koord. O"},
    {"VAKO010", "ObjektIdNr", "Ident-Nr."}, {"VAKO010", "Fallschutz", "Fallschutz"}, {"VAKO010", "Hersteller", "Hersteller"},
    {"VAKO010", "Modellname", "Modell"}, {"VAKO010", "HArtNr", "Art.Nr."}, {"VAKO010", "HSerNr", "Ser.Nr."},
    {"VAKO010", "Status0Info", "wegen"}, {"VAKO010", "ObjektKlasse", "Objektklasse"}, {"VAKO010", "NSort", "Prüf Reihenfolge"},
    {"VAKO010", "BildNr", "Bild"},
    {"VAKO012", "Adr_Name", "Name"}, {"VAKO012", "Adr_Strasse", "Strasse"}, {"VAKO012", "Adr_Zusatz", "Zusatz"},
    {"VAKO012", "Adr_PLZ", "PLZ"}, {"VAKO012", "Adr_Ort", "Ort"}, {"VAKO012", "Adr_OZusatz", "Orts-Zusatz"},
    {"VAKO009", "SA", "Betreff"}, {"VAKO009", "TreeTitle", "Name"}, {"VAKO009", "Bemerkung", "Bemerkung"},
    {"VAKO015", "KostenArt", "Kostenart"}, {"VAKO015", "BelegNr", "Beleg-Nr"}, {"VAKO015", "Vorgang", "Vorgang"},
    {"VAKO015", "Betrag", "Betrag"}, {"VAKO015", "Kostenstelle", "Kostenstelle"}, {"VAKO015", "DebKredName", "Kreditor"},
    {"VAKO015", "AbschrDauer", "Abschreibungsdauer [Jahre]"}, {"VAKO015", "LebensDauer", "Lebenssdauer [Jahre]"},
    {"VAKO015", "HHJahr", "vom Belegdatum abweichendes Haushaltsjahr"},
    // the object catalogue
    {"VAKO030", "ObjektKlasse", "Objektklasse"},
    {"VAKO016", "PFlaeche", "Platzfläche"}, {"VAKO016", "SchildInhalt", "Schild/Inhalt"}, {"VAKO016", "Bemerkung", "Bemerkung"},
    {"VAKO017", "PruefLfdNr", "Art-Nr"}, {"VAKO017", "PruefArtKZ", "Kennung"}, {"VAKO017", "PruefArt", "Prüfart"},
    {"VAKO017", "PruefAbstand", "Abstand"}, {"VAKO017", "Einheit", "Einheit"}, {"VAKO017", "Bemerkung", "Bemerkung"},
    {"VAKO017", "LetztStatus", "FK"}, {"VAKO017", "ObjektIdNr", "Inv.Nr."},
    {"VAKO018", "Text", "Beschreibung"},
    {"VAKO031", "ZaehlerNr", "Zähler-Nr"}, {"VAKO031", "Zaehler", "Zählerstand"}, {"VAKO031", "Bemerkung", "Bemerkung"},
    {"VAKO032", "FlurNr", "Flurstück-Nummer"},
    // findings, reporters, completions, catalogue
    {"VAKO020", "Kurztext", "Befund"}, {"VAKO020", "Befund1", "Befund (lang)"}, {"VAKO020", "BildNummer", "Bild"},
    {"VAKO006", "Name1", "Name"}, {"VAKO006", "SuchName", "Name"}, {"VAKO006", "Name2", "Vorname"},
    {"VAKO006", "Telefon1", "Telefon"}, {"VAKO006", "Mobil", "Mobil"}, {"VAKO006", "Telefon2", "Fax"}, {"VAKO006", "EMail", "EMail"},
    {"VAKO006", "Strasse", "Strasse"}, {"VAKO006", "PLZ", "PLZ"}, {"VAKO006", "Ort", "Ort"},
    {"VAKO041", "Meld_Name", "gemeldet an"}, {"VAKO041", "Erl_Name", "ausgeführt von"}, {"VAKO041", "Bemerkung", "Maßnahme"},
    {"VAKO041", "Bildnummer", "Bild"},
    {"VAKO030", "Langtext", "Langtext"}, {"VAKO030", "Kurztext", "Bezeichnung"},
    {"VAKO058", "Bezeichnung", "Bezeichnung"}, {"VAKO058", "Kurztext", "Bezeichnung"}, {"VAKO058", "Langtext", "Langtext"},
    {"VAKO033", "Klasse", "Bezeichnung"}, {"VAKO034", "Kurztext", "Bezeichnung"}, {"VAKO034", "Langtext", "Langtext"},
    // tasks and orders
    {"VAKO040", "Kurztext", "Kurztext"}, {"VAKO040", "Aufgabe", "Aufgaben"}, {"VAKO040", "Name", "Name"},
    {"VAKO040", "Gewerk", "Gewerk"}, {"VAKO040", "Prioritaet", "Priorität"}, {"VAKO040", "ErgBemerkung2", "Maßnahme"},
    {"VAKO052", "TreeTitle", "Liste"},
    {"VAKO061", "AtrBezeichnung", "Atr-Bezeichnung"}, {"VAKO061", "AtrBemerkung", "Bemerkung"},
    {"VAKO061", "EBelegNr", "Rechnungs-Nummer"}, {"VAKO061", "EIBelegNr", "Int. Beleg-Nr"}, {"VAKO061", "AtrWHAnz", "Wiederholung"},
    {"VAKO061", "AtrArtKz", "Art-Nr"}, {"VAKO061", "BruttoStd", "Brutto-Std"}, {"VAKO061", "NettoStd", "Netto-Std"},
    {"VAKO061", "StdFaktor", "Faktor"}, {"VAKO061", "Ausf_Name1", "Ausführender"}, {"VAKO061", "ANAG_Name1", "Auftraggeber"},
    {"VAKO061", "AtrOrgS", "Vorgänger"},
    // customers' billing data, record card and its billing positions
    {"VAKO003", "MandReferenz", "Mandats-Referenz"}, {"VAKO003", "IBAN", "Kunden-IBAN"}, {"VAKO003", "BIC", "Kunden-BIC"},
    {"VAKO003", "DBName", "Datenbank"},
    {"VAKO011", "AtrNr", "Atr-/ProjektNr"}, {"VAKO011", "PersNr", "MA-Nr"}, {"VAKO011", "Text", "Text"},
    {"VAKO058", "SA", "DokArt"},
    {"VAKO060", "ArtNr", "Artikel/Nr"}, {"VAKO060", "AtrNr", "Atr-/ProjektNr"}, {"VAKO060", "PersNr", "MA-Nr"},
    // chart of accounts, object catalogue
    {"VAKO022", "Konto", "Konto"}, {"VAKO022", "KontoBez", "Bezeichnung"}, {"VAKO022", "AutoKonto", "Automatik-Konto"},
    {"VAKO022", "Bemerkung", "Bemerkung"},
    {"VAKO030", "TreeTitle", "Suchname"}, {"VAKO030", "ObjektBezeichnung", "Bezeichnung"},
    // the document store (a file name is the stored name with the original's extension)
    {"VAKO091", "DokArt", "Art"}, {"VAKO091", "Titel", "Titel"}, {"VAKO091", "Stichwort", "Stichwort"},
    {"VAKO091", "DateiNameOrg", "Original-Name"}, {"VAKO091", "DateiName", "Datei-Name"},
};
} // namespace

QString feldBeschriftung(const QString& table, const QString& column) {
    const db::TableDef* t = vakoTable(db::QualifiedName::parse(table).table);
    if (!t) return {};
    for (const Beschriftung& b : kBeschriftungen)
        if (t->name.compare(QLatin1String(b.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QLatin1String(b.column), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(b.caption);
    return {};
}

QString zuLangMeldung(const QString& caption, int width) {
    const QString feld = caption.isEmpty() ? QStringLiteral("Eine Eingabe ist zu lang.")
                                           : QStringLiteral("Die Eingabe im Feld \"%1\" ist zu lang.").arg(caption);
    return QStringLiteral("ACHTUNG\r\n\r\n%1\r\nErlaubt sind höchstens %2 Zeichen.").arg(feld).arg(width);
}

QString zuGrossMeldung(const QString& caption, int stellen) {
    const QString feld = caption.isEmpty() ? QStringLiteral("Eine Zahl ist zu groß.")
                                           : QStringLiteral("Die Zahl im Feld \"%1\" ist zu groß.").arg(caption);
    return QStringLiteral("ACHTUNG\r\n\r\n%1\r\nErlaubt sind höchstens %2 Stellen vor dem Komma.").arg(feld).arg(stellen);
}

qsizetype zeichenZahl(QStringView s) {
    qsizetype n = s.size();
    for (const QChar ch : s)
        if (ch.isLowSurrogate()) --n;
    return n;
}

QString ersteZeichen(const QString& s, qsizetype n) {
    if (s.size() <= n) return s;
    qsizetype ende = 0;
    for (qsizetype k = 0; k < n && ende < s.size(); ++k)
        ende += s[ende].isHighSurrogate() && ende + 1 < s.size() && s[ende + 1].isLowSurrogate() ? 2 : 1;
    return s.left(ende);
}

QStringList zeichenStuecke(const QString& s, qsizetype n) {
    QStringList out;
    QString rest = s;
    do {
        const QString teil = ersteZeichen(rest, n);
        out << teil;
        rest = rest.mid(teil.size());
    } while (!rest.isEmpty() && n > 0);
    return out;
}

namespace {

bool istZahl(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

// Whether a number keeps within `vorKomma` digits before the point once rounded to s.
bool passtInDecimal(const QVariant& v, int vorKomma, int s) {
    const QString text = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                             ? QString::number(v.toDouble(), 'f', s)
                             : v.toString().trimmed();
    if (text.isEmpty()) return true;
    const auto d = platform::Decimal::fromString(text);
    if (!d) {
        // A number too large even for the program's number type; other text is the engine's to refuse.
        static const QRegularExpression zahl(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        return !zahl.match(text).hasMatch();
    }
    if (vorKomma >= 18) return true;
    try {
        qint64 grenze = 1;
        for (int i = 0; i < vorKomma; ++i) grenze *= 10;
        const platform::Decimal r = d->rounded(s);
        const platform::Decimal betrag = r.sign() < 0 ? -r : r;
        return betrag < platform::Decimal::fromInt(grenze);
    } catch (const std::exception&) {
        return false;
    }
}

bool passtInInteger(const QVariant& v) {
    auto passt = [](qint64 n) { return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max(); };
    switch (v.typeId()) {   // whole numbers without a text on the way
    case QMetaType::Int: return true;
    case QMetaType::LongLong: return passt(v.toLongLong());
    case QMetaType::UInt: case QMetaType::ULongLong: return v.toULongLong() <= quint64(std::numeric_limits<qint32>::max());
    default: break;
    }
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return !ok || passt(n);   // no whole number: the engine's to refuse
}

// The columns a row is found by, typed in windows and read from files: a customer number, an account, an
// article number. Whichever door writes them, they hold what platform::schluesselZeichenFehler allows: a
// blank look-alike would make a second row beside the one it looks like. (Catalogue titles are keys of
// class and device rows only; their window and the import check them.)
const struct {
    const char* table;
    const char* column;
    const char* caption;
} kSchluesselSpalten[] = {{"VAKO001", "KdNr", "Kunden-Nr."}, {"VAKO022", "Konto", "Konto"}, {"VAKO046", "ArtNr", "Artikel-Nr."}};

// The caption of `c` when it is one of kSchluesselSpalten, else nullptr: a few pointers compared per value.
const char* schluesselSpalte(const db::ColumnDef& c) {
    static const QList<std::pair<const db::ColumnDef*, const char*>> spalten = [] {
        QList<std::pair<const db::ColumnDef*, const char*>> out;
        for (const auto& k : kSchluesselSpalten)
            if (const db::TableDef* t = vakoTable(QLatin1String(k.table)))
                if (const db::ColumnDef* s = t->column(QLatin1String(k.column))) out.append({s, k.caption});
        return out;
    }();
    for (const auto& [s, caption] : spalten)
        if (s == &c) return caption;
    return nullptr;
}

// What `v` would store in column `c` of `table` (written `feld`) if the column cannot hold it; the caption
// is looked up only then.
std::optional<FieldRefused> wertPasstNicht(const QString& table, const QString& feld, const db::ColumnDef& c, const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    switch (c.type) {
    case db::ColumnType::Varchar: {
        if (const char* caption = schluesselSpalte(c))
            if (const QString f = platform::schluesselZeichenFehler(v.toString()); !f.isEmpty())
                return FieldRefused(QStringLiteral("ACHTUNG\r\n\r\n") + platform::schluesselAbgelehnt(QString::fromUtf8(caption), f) +
                                        QStringLiteral("\r\nDer Datensatz wurde nicht gespeichert."),
                                    feld);
        if (c.length <= 0) break;
        if (v.typeId() == QMetaType::QString) {
            // a text of no more UTF-16 units than the column's characters fits without counting them
            const QString& s = *static_cast<const QString*>(v.constData());
            if (s.size() <= c.length || zeichenZahl(s) <= c.length) break;
        } else if (zeichenZahl(v.toString()) <= c.length) {
            break;
        }
        return FieldRefused(zuLangMeldung(feldBeschriftung(table, feld), c.length), feld);
    }
    case db::ColumnType::Decimal:
        if (istZahl(v) && !passtInDecimal(v, stellenVorKomma(c), c.scale))
            return FieldRefused(zuGrossMeldung(feldBeschriftung(table, feld), stellenVorKomma(c)), feld);
        break;
    case db::ColumnType::Integer:
        if (istZahl(v) && !passtInInteger(v)) return FieldRefused(zuGrossMeldung(feldBeschriftung(table, feld), 9), feld);
        break;
    default:
        break;
    }
    return std::nullopt;
}

// The schema table a statement names ("VAKO_7.VAKO010_17" -> VAKO010), remembered per name: finding
// it scans every table and tries the per-customer pattern. The names a program writes to are few.
const db::TableDef* schemaTabelle(const QString& table) {
    static std::mutex sperre;
    static QHash<QString, const db::TableDef*> bekannt;
    std::lock_guard<std::mutex> lock(sperre);
    if (const auto it = bekannt.constFind(table); it != bekannt.cend()) return it.value();
    if (bekannt.size() >= 4096) bekannt.clear();
    const db::TableDef* t = vakoTable(db::QualifiedName::parse(table).table);
    bekannt.insert(table, t);
    return t;
}

} // namespace

std::optional<FieldRefused> wertPasstNicht(const QString& table, const Record& rec) {
    const db::TableDef* t = schemaTabelle(table);
    if (!t) return std::nullopt;
    for (const auto& [feld, wert] : rec.items())
        if (const db::ColumnDef* c = t->column(feld))
            if (auto refused = wertPasstNicht(table, feld, *c, wert)) return refused;
    return std::nullopt;
}

void pruefeWerte(const QString& table, const Record& rec) {
    if (auto refused = wertPasstNicht(table, rec)) throw *refused;
}

void pruefeWerte(const QString& table, const QList<Record>& recs) {
    const db::TableDef* t = schemaTabelle(table);
    if (!t) return;
    QList<const db::ColumnDef*> spalten;   // of the rows of one shape, looked up once
    const Record* form = nullptr;
    for (const Record& rec : recs) {
        if (!form || !rec.sameFields(*form)) {
            form = &rec;
            spalten.clear();
            for (const auto& item : rec.items()) spalten << t->column(item.first);
        }
        for (qsizetype i = 0; i < spalten.size(); ++i)
            if (spalten[i])
                if (auto refused = wertPasstNicht(table, rec.items()[i].first, *spalten[i], rec.items()[i].second)) throw *refused;
    }
}

void wirfWennNichtGespeichert(const WriteResult& r) {
    if (r.ok()) return;
    if (r.isRefused()) throw FieldRefused(r.message, r.field);
    throw db::DbError(r.message);
}

namespace {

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
                if (rest.startsWith(wort, Qt::CaseInsensitive) && (rest.size() == wort.size() || !rest[wort.size()].isLetterOrNumber()))
                    return teile;
        }
        teile.last().text += ch;
    }
    return teile;
}

// Moves `pos` past white space; whether `ch` follows, which it then passes too.
bool folgt(QStringView text, qsizetype& pos, QChar ch) {
    while (pos < text.size() && text[pos].isSpace()) ++pos;
    if (pos >= text.size() || text[pos] != ch) return false;
    ++pos;
    return true;
}

// The column a bound value is stored into.
struct Ziel {
    const db::ColumnDef* spalte = nullptr;   // none: a value nothing is checked for
    QString feld;                            // as the statement writes it
    bool operator==(const Ziel&) const = default;
};

// What a statement text stores where: read once per text, then only its values are checked.
struct Anweisung {
    QString table;
    // Per bind position; for rows of an INSERT that are alike, those of one row, repeated `zeilen` times.
    QList<Ziel> ziele;
    qsizetype zeilen = 1;
    VerweisAnweisung verweise;   // what it stores into columns that name other rows
};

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
}

// The INSERT rows "(?,?),(?,?)" from `pos` on, each as many values as `spalten`; false for a row with
// another number of values, which the engine refuses anyway.
bool leseZeilen(QStringView text, qsizetype pos, const QStringList& spalten, const db::TableDef& def, Anweisung& a) {
    static const QRegularExpression wert(QStringLiteral("^\\s*\\?\\s*$"));
    int platz = 0;
    qsizetype zeilen = 0;
    int proZeile = 0;
    do {
        const QList<Stueck> werte = zerlege(text, platz, pos, {});
        if (werte.size() != spalten.size()) return false;
        a.ziele.resize(platz);
        for (int k = 0; k < werte.size(); ++k)
            if (wert.match(werte[k].text).hasMatch()) {
                const QString feld = spalten[k].trimmed();
                a.ziele[werte[k].platz] = Ziel{def.column(feld), feld};
            }
        if (++zeilen == 1) proZeile = platz;
    } while (folgt(text, ++pos, QLatin1Char(',')) && folgt(text, pos, QLatin1Char('(')));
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

// Reads where an INSERT (column list and VALUES of plain '?', one row or more) or an UPDATE (assignments
// "column=?") stores its bound values; nothing for other statements and tables outside the schema.
Anweisung lese(const QString& sql) {
    static const QRegularExpression update(QStringLiteral("^\\s*UPDATE\\s+([\\w.]+)\\s+SET\\s"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+([\\w.]+)\\s*\\(([^()]*)\\)\\s*VALUES\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression zuweisung(QStringLiteral("^\\s*(\\w+)\\s*=\\s*\\?\\s*$"));
    const QStringView text(sql);
    Anweisung a;
    if (const auto m = update.match(sql); m.hasMatch()) {
        const db::TableDef* def = schemaTabelle(m.captured(1));
        if (!def) return {};
        a.table = m.captured(1);
        int platz = 0;
        qsizetype pos = m.capturedEnd(0);
        const QList<Stueck> teile = zerlege(text, platz, pos, {QStringLiteral("WHERE"), QStringLiteral("FROM")});
        a.ziele.resize(platz);
        for (const Stueck& s : teile)
            if (const auto z = zuweisung.match(s.text); z.hasMatch()) a.ziele[s.platz] = Ziel{def->column(z.captured(1)), z.captured(1)};
        leseVerweise(*def, a, false);
        a.verweise.wo = text.mid(pos).trimmed().toString();
        a.verweise.woAb = platz;
        a.verweise.woLesbar = !a.verweise.wo.startsWith(QLatin1String("FROM"), Qt::CaseInsensitive);
    } else if (const auto i = insert.match(sql); i.hasMatch()) {
        const db::TableDef* def = schemaTabelle(i.captured(1));
        if (!def) return {};
        a.table = i.captured(1);
        if (!leseZeilen(text, i.capturedEnd(0), i.captured(2).split(QLatin1Char(',')), *def, a)) return {};
        leseVerweise(*def, a, true);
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

thread_local int t_werteGeprueft = 0;

} // namespace

WerteGeprueft::WerteGeprueft() { ++t_werteGeprueft; }
WerteGeprueft::~WerteGeprueft() { --t_werteGeprueft; }

namespace {
Gelesen& gelesen() {
    static Gelesen g;
    return g;
}

void pruefeWerteVon(const Anweisung& a, const QVariantList& binds) {
    const qsizetype proZeile = a.ziele.size();
    const qsizetype n = std::min(binds.size(), proZeile * a.zeilen);
    for (qsizetype p = 0; p < n; ++p) {
        const Ziel& z = a.ziele[p % proZeile];
        if (z.spalte)
            if (auto refused = wertPasstNicht(a.table, z.feld, *z.spalte, binds[p])) throw *refused;
    }
}
} // namespace

void pruefeAnweisung(const QString& sql, const QVariantList& binds) {
    if (t_werteGeprueft > 0) return;
    pruefeWerteVon(*gelesen().anweisung(sql), binds);
}

void installiereSchreibPruefung() {
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        db::setWriteCheck(
            [](db::Connection& c, const QString& sql, const QVariantList& binds) {
                const std::shared_ptr<const Anweisung> a = gelesen().anweisung(sql);
                // the rows named are looked for whoever checked the values
                pruefeVerweise(c, a->verweise, binds);
                if (t_werteGeprueft == 0) pruefeWerteVon(*a, binds);
            },
            [](const QString& sql) { return !gelesen().anweisung(sql)->verweise.leer(); });
    });
}

} // namespace core
