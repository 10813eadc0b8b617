/*
 * Judges values against the schema's column definitions before a statement carries them to a
 * database, and words each misfit as a German message that names the field. A record enters at
 * pruefeWerte or wertPasstNicht; schemaTabelle finds the definition behind the table name, the
 * per-column wertPasstNicht picks the test by column type, and a misfit comes back as a
 * FieldRefused, returned or thrown. feldBreite, zahlStellen and zahlBreite read their limits from
 * the same definitions for code that builds input fields. Text is measured in characters rather
 * than UTF-16 units throughout. State shared between calls is the name cache in schemaTabelle,
 * held under a mutex, and the list of key columns, built once.
 */
#include "core/Feldlaenge.h"

#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "db/Schema.h"
#include "platform/Decimal.h"
#include "platform/Zeichensatz.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <mutex>

namespace core {

// The 0 doubles as "no limit": grenzeZeichen leaves an edit alone for it, so an unknown column
// yields an unlimited field, not one that takes nothing.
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

// Gives the same figure wertPasstNicht checks a decimal against. For decimal(10,2) that is 10 - 2
// = 8; for decimal(18,2) the cap of 15 applies first and leaves 13.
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
    // One sign, the digits, the thousands separators, then the comma with its decimals.
    // decimal(10,2) gives 1 + 8 + 7 / 3 + 3 = 14, the length of "-99.999.999,99". Taking 1 off
    // before the division keeps a full leading group from counting a separator: 6 digits need one,
    // not two.
    return 1 + vorKomma + (vorKomma - 1) / 3 + (c->scale > 0 ? 1 + c->scale : 0);
}

namespace {
// Captions of the columns users type into, as their windows show them (without the colon).
struct Beschriftung {
    // Compared with the name in the table definition, not with the name a caller passed in.
    const char* table;
    const char* column;
    // UTF-8 because of the umlauts, so it has to be read with fromUtf8; the two names above are
    // plain ASCII and go through QLatin1String.
    const char* caption;
};
// Searched from the top and the first match wins, so a second entry for the same table and column
// has no effect. A column without an entry is still checked; its message then names no field.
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

// Resolves the name to its table definition and compares that definition's name, so different
// names that lead to one table share its captions. The scan is linear; wertPasstNicht asks for a
// caption only once a value is refused.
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

// The decimal check passes the result of stellenVorKomma as `stellen`, the integer check a fixed
// 9.
QString zuGrossMeldung(const QString& caption, int stellen) {
    const QString feld = caption.isEmpty() ? QStringLiteral("Eine Zahl ist zu groß.")
                                           : QStringLiteral("Die Zahl im Feld \"%1\" ist zu groß.").arg(caption);
    return QStringLiteral("ACHTUNG\r\n\r\n%1\r\nErlaubt sind höchstens %2 Stellen vor dem Komma.").arg(feld).arg(stellen);
}

// Starts from the UTF-16 unit count and takes one off for each low surrogate, the second half of a
// pair. An "a" followed by an emoji is 3 units with one low surrogate, so 2 characters. The result
// is never above s.size(), which the shortcuts in ersteZeichen, wertPasstNicht and begrenzeText
// rely on.
qsizetype zeichenZahl(QStringView s) {
    qsizetype n = s.size();
    for (const QChar ch : s)
        if (ch.isLowSurrogate()) --n;
    return n;
}

QString ersteZeichen(const QString& s, qsizetype n) {
    // A text has at least as many units as characters, so this test settles the common case
    // without walking the string.
    if (s.size() <= n) return s;
    qsizetype ende = 0;
    // `k` counts characters while `ende` counts units. With n = 2 and "a", an emoji and "b",
    // `ende` goes 1, then 3, and the cut falls behind the whole emoji.
    for (qsizetype k = 0; k < n && ende < s.size(); ++k)
        ende += s[ende].isHighSurrogate() && ende + 1 < s.size() && s[ende + 1].isLowSurrogate() ? 2 : 1;
    return s.left(ende);
}

QStringList zeichenStuecke(const QString& s, qsizetype n) {
    QStringList out;
    QString rest = s;
    // The body runs once before the test, which gives the single empty piece for an empty text.
    // Without `n > 0` a non-empty text would loop forever for n = 0, since each piece would be
    // empty and `rest` would not shrink. "abcde" with n = 2 gives "ab", "cd", "e".
    do {
        const QString teil = ersteZeichen(rest, n);
        out << teil;
        rest = rest.mid(teil.size());
    } while (!rest.isEmpty() && n > 0);
    return out;
}

namespace {

// Text counts as a number here because passtInDecimal and passtInInteger parse it themselves.
// Types outside this list, such as dates or bool, skip the range checks and pass.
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
    // Fixed notation keeps a large double from turning into exponent form and already rounds it to
    // the column's scale.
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
    // Keeps the power of ten built below inside qint64, which holds 10^18 but not 10^19.
    if (vorKomma >= 18) return true;
    try {
        qint64 grenze = 1;
        for (int i = 0; i < vorKomma; ++i) grenze *= 10;
        // Rounding comes before the comparison because it can add a digit: 99999999.999 in a
        // decimal(10,2) becomes 100000000.00, which is no longer below 10^8 and is refused.
        const platform::Decimal r = d->rounded(s);
        const platform::Decimal betrag = r.sign() < 0 ? -r : r;
        return betrag < platform::Decimal::fromInt(grenze);
    } catch (const std::exception&) {
        // An exception from the decimal arithmetic counts as a number that does not fit.
        return false;
    }
}

bool passtInInteger(const QVariant& v) {
    auto passt = [](qint64 n) { return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max(); };
    switch (v.typeId()) {   // whole numbers without a text on the way
    case QMetaType::Int: return true;
    case QMetaType::LongLong: return passt(v.toLongLong());
    // Compared unsigned, since a value above the qint64 range would turn negative on a cast to
    // signed and could pass.
    case QMetaType::UInt: case QMetaType::ULongLong: return v.toULongLong() <= quint64(std::numeric_limits<qint32>::max());
    default: break;
    }
    bool ok = false;
    // Doubles take this way too: one with a fraction, such as 3.5, does not parse as a whole
    // number and passes.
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
    // kBeschriftungen has no entry for VAKO001.KdNr or VAKO046.ArtNr, so the refusal of a key
    // takes its caption from here instead of from feldBeschriftung.
    const char* caption;
} kSchluesselSpalten[] = {{"VAKO001", "KdNr", "Kunden-Nr."}, {"VAKO022", "Konto", "Konto"}, {"VAKO046", "ArtNr", "Artikel-Nr."}};

// The caption of `c` when it is one of kSchluesselSpalten, else nullptr: a few pointers compared per value.
const char* schluesselSpalte(const db::ColumnDef& c) {
    // Filled on the first call, which the language makes safe across threads, and then only read.
    // A table or column the schema lacks is left out.
    static const QList<std::pair<const db::ColumnDef*, const char*>> spalten = [] {
        QList<std::pair<const db::ColumnDef*, const char*>> out;
        for (const auto& k : kSchluesselSpalten)
            if (const db::TableDef* t = vakoTable(QLatin1String(k.table)))
                if (const db::ColumnDef* s = t->column(QLatin1String(k.column))) out.append({s, k.caption});
        return out;
    }();
    // The match is by address, so `c` must be the schema's own definition; a copied ColumnDef
    // would match nothing and skip the key check.
    for (const auto& [s, caption] : spalten)
        if (s == &c) return caption;
    return nullptr;
}

} // namespace

std::optional<FieldRefused> wertPasstNicht(const QString& table, const QString& feld, const db::ColumnDef& c, const QVariant& v) {
    // Null passes for every column type; whether a column may be null is not judged here.
    if (v.isNull() || !v.isValid()) return std::nullopt;
    switch (c.type) {
    case db::ColumnType::Varchar: {
        // The key check comes before the width check and applies even to a column without a width.
        if (const char* caption = schluesselSpalte(c))
            if (const QString f = platform::schluesselZeichenFehler(v.toString()); !f.isEmpty())
                return FieldRefused(QStringLiteral("ACHTUNG\r\n\r\n") + platform::schluesselAbgelehnt(QString::fromUtf8(caption), f) +
                                        QStringLiteral("\r\nDer Datensatz wurde nicht gespeichert."),
                                    feld);
        if (c.length <= 0) break;
        if (v.typeId() == QMetaType::QString) {
            // a text of no more UTF-16 units than the column's characters fits without counting them
            const QString& s = *static_cast<const QString*>(v.constData());
            // The unit count decides first; only a text with more units than the width is counted
            // character by character. 41 units with one emoji are 40 characters and still fit a
            // width of 40.
            if (s.size() <= c.length || zeichenZahl(s) <= c.length) break;
        } else if (zeichenZahl(v.toString()) <= c.length) {
            break;
        }
        return FieldRefused(zuLangMeldung(feldBeschriftung(table, feld), c.length), feld);
    }
    case db::ColumnType::Decimal:
        // The limit is the one stellenVorKomma gives, so the message names the same number of
        // digits the check used.
        if (istZahl(v) && !passtInDecimal(v, stellenVorKomma(c), c.scale))
            return FieldRefused(zuGrossMeldung(feldBeschriftung(table, feld), stellenVorKomma(c)), feld);
        break;
    case db::ColumnType::Integer:
        // The check is against the 32-bit range, but the message says 9 digits: every nine-digit
        // number fits, while ten-digit ones do so only up to 2147483647.
        if (istZahl(v) && !passtInInteger(v)) return FieldRefused(zuGrossMeldung(feldBeschriftung(table, feld), 9), feld);
        break;
    default:
        break;
    }
    return std::nullopt;
}

// The key is the name exactly as passed, so two spellings of one table take two entries. Names
// outside the schema are remembered as nullptr and are not parsed again.
const db::TableDef* schemaTabelle(const QString& table) {
    static std::mutex sperre;
    static QHash<QString, const db::TableDef*> bekannt;
    std::lock_guard<std::mutex> lock(sperre);
    if (const auto it = bekannt.constFind(table); it != bekannt.cend()) return it.value();
    // Caps the memory that many different names could take. Pointers handed out earlier stay
    // valid, since they lead to the table definitions and not into the hash.
    if (bekannt.size() >= 4096) bekannt.clear();
    const db::TableDef* t = vakoTable(db::QualifiedName::parse(table).table);
    bekannt.insert(table, t);
    return t;
}

std::optional<FieldRefused> wertPasstNicht(const QString& table, const Record& rec) {
    const db::TableDef* t = schemaTabelle(table);
    if (!t) return std::nullopt;
    // Values are tested in the record's own field order, so with several misfits the first in that
    // order is reported.
    for (const auto& [feld, wert] : rec.items())
        if (const db::ColumnDef* c = t->column(feld))
            if (auto refused = wertPasstNicht(table, feld, *c, wert)) return refused;
    return std::nullopt;
}

void pruefeWerte(const QString& table, const Record& rec) {
    if (auto refused = wertPasstNicht(table, rec)) throw *refused;
}

// Checks every row until one is refused, looking the columns up again only when the set of fields
// changes from one row to the next.
void pruefeWerte(const QString& table, const QList<Record>& recs) {
    const db::TableDef* t = schemaTabelle(table);
    if (!t) return;
    QList<const db::ColumnDef*> spalten;   // of the rows of one shape, looked up once
    // Points into `recs`, which stays unchanged during the loop, so no record is copied.
    const Record* form = nullptr;
    for (const Record& rec : recs) {
        if (!form || !rec.sameFields(*form)) {
            form = &rec;
            spalten.clear();
            // Unknown columns are kept as nullptr so that index i in `spalten` still belongs to
            // item i of the row.
            for (const auto& item : rec.items()) spalten << t->column(item.first);
        }
        for (qsizetype i = 0; i < spalten.size(); ++i)
            if (spalten[i])
                if (auto refused = wertPasstNicht(table, rec.items()[i].first, *spalten[i], rec.items()[i].second)) throw *refused;
    }
}

// FieldRefused derives from db::DbError, so one catch of the base gets both; a handler that wants
// the field must stand before it.
void wirfWennNichtGespeichert(const WriteResult& r) {
    if (r.ok()) return;
    if (r.isRefused()) throw FieldRefused(r.message, r.field);
    throw db::DbError(r.message);
}

} // namespace core
