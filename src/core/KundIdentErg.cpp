/*
 * Carries a contact pick between its three forms: the struct KundIdentErg, the named result fields
 * of a window, and a row of VAKO001. pickContact opens the registered search window and turns its
 * result fields into the struct; setActiveCustomer then copies a pick into the shared data module.
 * One table of name and member pairs serves both directions of the field conversion, so writer and
 * reader agree on the text fields.
 */
#include "core/KundIdentErg.h"

#include "core/DataModule.h"
#include "core/WindowRegistry.h"

namespace core {
namespace {
// The text fields of a contact pick, by their result names.
struct TextField {
    const char* name;
    QString KundIdentErg::*member;
};
// Both map conversions walk this table, so a text field added to the struct but not here is lost
// on its way through the window. The names are map keys and their case counts: "Erg_name2" and
// "erg_plz" do not follow the spelling of "Erg_Name1".
const TextField kTextFields[] = {
    {"Erg_KdNR", &KundIdentErg::Erg_KdNR},       {"Erg_SName", &KundIdentErg::Erg_SName},
    {"Erg_Name1", &KundIdentErg::Erg_Name1},     {"Erg_name2", &KundIdentErg::Erg_name2},
    {"Erg_branche", &KundIdentErg::Erg_branche}, {"erg_strasse", &KundIdentErg::erg_strasse},
    {"erg_plz", &KundIdentErg::erg_plz},         {"erg_ort", &KundIdentErg::erg_ort},
    {"Erg_Tel1", &KundIdentErg::Erg_Tel1},       {"Erg_Tel2", &KundIdentErg::Erg_Tel2},
    {"Erg_Fax", &KundIdentErg::Erg_Fax},         {"Erg_Mail", &KundIdentErg::Erg_Mail},
    {"Erg_DLDBNr", &KundIdentErg::Erg_DLDBNr},   {"Erg_ExtDBNr", &KundIdentErg::Erg_ExtDBNr},
    {"Erg_KoordN", &KundIdentErg::Erg_KoordN},   {"Erg_KoordO", &KundIdentErg::Erg_KoordO},
};
} // namespace

QVariantMap kundIdentFields(const KundIdentErg& e) {
    // The three fields that are no texts are entered by hand here and read back by hand below; a
    // new one needs both places.
    QVariantMap m{{QStringLiteral("Erg_LfdNr"), e.Erg_LfdNr},
                  {QStringLiteral("Erg_Neu"), e.Erg_Neu},
                  {QStringLiteral("Erg_Row"), QVariant::fromValue(e.Erg_Row)}};
    for (const TextField& f : kTextFields) m.insert(QLatin1String(f.name), e.*f.member);
    return m;
}

KundIdentErg kundIdentErg(const QVariantMap& fields) {
    KundIdentErg e;
    // A missing key yields an invalid QVariant, which converts to 0, false or an empty value, so
    // an empty map gives the same struct as "nothing chosen".
    e.Erg_LfdNr = fields.value(QStringLiteral("Erg_LfdNr")).toInt();
    e.Erg_Neu = fields.value(QStringLiteral("Erg_Neu")).toBool();
    e.Erg_Row = fields.value(QStringLiteral("Erg_Row")).value<db::Row>();
    for (const TextField& f : kTextFields) e.*f.member = fields.value(QLatin1String(f.name)).toString();
    return e;
}

KundIdentErg kundIdentErg(const db::Row& row) {
    KundIdentErg e;
    e.Erg_LfdNr = row.toInt(QStringLiteral("LfdNr"));
    e.Erg_KdNR = row.str(QStringLiteral("KdNr"));
    e.Erg_SName = row.str(QStringLiteral("SuchName"));
    e.Erg_Name1 = row.str(QStringLiteral("Name1"));
    e.Erg_name2 = row.str(QStringLiteral("Name2"));
    // Filled from the column Name4; the table has no column read under the field's own name.
    e.Erg_branche = row.str(QStringLiteral("Name4"));
    e.erg_strasse = row.str(QStringLiteral("Strasse"));
    e.erg_plz = row.str(QStringLiteral("PLZS"));
    e.erg_ort = row.str(QStringLiteral("Ort"));
    e.Erg_Tel1 = row.str(QStringLiteral("Telefon"));
    e.Erg_Tel2 = row.str(QStringLiteral("Mobil"));
    e.Erg_Fax = row.str(QStringLiteral("Telefax"));
    e.Erg_Mail = row.str(QStringLiteral("EMail"));
    e.Erg_DLDBNr = row.str(QStringLiteral("DLDBNr"));
    e.Erg_ExtDBNr = row.str(QStringLiteral("ExtDBNr"));
    // a database without the coordinate columns gives empty texts
    e.Erg_KoordN = row.str(QStringLiteral("KoordN"));
    e.Erg_KoordO = row.str(QStringLiteral("KoordO"));
    e.Erg_Row = row;
    return e;
}

void setActiveCustomer(TDataModule01& dm, const KundIdentErg& e, const QString& extDbNr) {
    // Empty texts are copied as well. GlExtDBNr decides later, in kundenDatenbank, which database
    // the object rows are read from.
    dm.GlLfdNr001 = e.Erg_LfdNr;
    dm.GlKdNr = e.Erg_KdNR;
    dm.GlSuchName = e.Erg_SName;
    dm.GlKName1 = e.Erg_Name1;
    dm.GlKName2 = e.Erg_name2;
    dm.GlExtDBNr = extDbNr;
    // The address goes with the customer, so the map and the pre-fill never show the previous one's.
    dm.GlKPLZ = e.erg_plz;
    dm.GlKOrt = e.erg_ort;
    dm.GlKStrasse = e.erg_strasse;
    dm.GlKKoordN = e.Erg_KoordN;
    dm.GlKKoordO = e.Erg_KoordO;
}

KundIdentErg pickContact(QWidget* parent, TDataModule01& dm, QChar KArt, QChar Aufruf, bool Neu, const QString& Kunde) {
    // The default struct looks like a cancelled search, so callers need only one check.
    if (!WindowRegistry::has(kKundIdentWindow)) return {};
    const WindowResult r = WindowRegistry::open(
        parent, dm,
        WindowCall{kKundIdentWindow, QStringLiteral("Identifikation/Suche"), {"KArt", "Aufruf", "Neu", "Kunde"},
                   {QString(KArt), QString(Aufruf), Neu, Kunde}});
    return kundIdentErg(r.fields);
}

} // namespace core
