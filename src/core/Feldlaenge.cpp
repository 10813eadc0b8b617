#include "core/Feldlaenge.h"

#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "db/Schema.h"
#include "db/WriteCheck.h"
#include "platform/Decimal.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>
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

namespace {

// Characters as the engines count them: a character outside the BMP is one, not two UTF-16 units.
qsizetype zeichen(const QString& s) {
    qsizetype n = s.size();
    for (const QChar ch : s)
        if (ch.isLowSurrogate()) --n;
    return n;
}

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
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok) return true;   // no whole number: the engine's to refuse
    return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
}

} // namespace

std::optional<FieldRefused> wertPasstNicht(const QString& table, const Record& rec) {
    const db::TableDef* t = vakoTable(db::QualifiedName::parse(table).table);
    if (!t) return std::nullopt;
    for (const QString& f : rec.fields()) {
        const db::ColumnDef* c = t->column(f);
        const QVariant v = rec.value(f);
        if (!c || v.isNull() || !v.isValid()) continue;
        switch (c->type) {
        case db::ColumnType::Varchar:
            if (c->length > 0 && zeichen(v.toString()) > c->length)
                return FieldRefused(zuLangMeldung(feldBeschriftung(table, f), c->length), f);
            break;
        case db::ColumnType::Decimal:
            if (istZahl(v) && !passtInDecimal(v, stellenVorKomma(*c), c->scale))
                return FieldRefused(zuGrossMeldung(feldBeschriftung(table, f), stellenVorKomma(*c)), f);
            break;
        case db::ColumnType::Integer:
            if (istZahl(v) && !passtInInteger(v)) return FieldRefused(zuGrossMeldung(feldBeschriftung(table, f), 9), f);
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

void pruefeWerte(const QString& table, const Record& rec) {
    if (auto refused = wertPasstNicht(table, rec)) throw *refused;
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
// started on, or a top-level word of `ende`; `platz` counts the '?' passed.
QList<Stueck> zerlege(QStringView text, int& platz, qsizetype pos, const QStringList& ende) {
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

} // namespace

void pruefeAnweisung(const QString& sql, const QVariantList& binds) {
    static const QRegularExpression update(QStringLiteral("^\\s*UPDATE\\s+([\\w.]+)\\s+SET\\s"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insert(QStringLiteral("^\\s*INSERT\\s+INTO\\s+([\\w.]+)\\s*\\(([^()]*)\\)\\s*VALUES\\s*\\("),
                                           QRegularExpression::CaseInsensitiveOption);
    const QStringView text(sql);
    Record rec;
    QString table;
    int platz = 0;
    static const QRegularExpression zuweisung(QStringLiteral("^\\s*(\\w+)\\s*=\\s*\\?\\s*$"));
    static const QRegularExpression wert(QStringLiteral("^\\s*\\?\\s*$"));
    if (const auto m = update.match(sql); m.hasMatch()) {
        table = m.captured(1);
        for (const Stueck& s : zerlege(text, platz, m.capturedEnd(0), {QStringLiteral("WHERE"), QStringLiteral("FROM")})) {
            const auto z = zuweisung.match(s.text);
            if (z.hasMatch() && s.platz < binds.size()) rec.set(z.captured(1), binds.at(s.platz));
        }
    } else if (const auto i = insert.match(sql); i.hasMatch()) {
        table = i.captured(1);
        const QStringList spalten = i.captured(2).split(QLatin1Char(','));
        const QList<Stueck> werte = zerlege(text, platz, i.capturedEnd(0), {});
        if (werte.size() != spalten.size()) return;
        for (int k = 0; k < werte.size(); ++k)
            if (wert.match(werte[k].text).hasMatch() && werte[k].platz < binds.size())
                rec.set(spalten[k].trimmed(), binds.at(werte[k].platz));
    } else {
        return;
    }
    if (rec.size() > 0) pruefeWerte(table, rec);
}

void installiereSchreibPruefung() {
    static std::once_flag einmal;
    std::call_once(einmal, [] { db::setWriteCheck(pruefeAnweisung); });
}

} // namespace core
