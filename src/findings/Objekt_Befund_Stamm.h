#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Grid.h"
#include "core/WriteResult.h"
#include "db/Connection.h"

namespace core { struct TDataModule01; }

// The object-class catalogue: object classes in two levels (VAKO033: a main class has Gruppe = its own
// LfdNr, a sub-class its main class's), the catalogue findings of a class and their recommendations
// (VAKO034), the objects that use a class (VAKO010.ObjektKlassenId) and the documents filed for it.
namespace findings {

inline const QString kObjektBefundStammWindow = QStringLiteral("TFrm_Objekt_Befund_Stamm");

extern const QString kLeseGruppeFehler;       // the class group could not be read
extern const QString kLeseVerwendungFehler;   // the usage could not be read
extern const QString kKeinObjektMarkiert;
extern const QString kObjektWirdGeladen;
extern const QString kExportWirdErstellt;

// The small label of a main-class panel from the rows of its class group (the main class included).
QString unterklassenText(int gruppenZeilen);
// "(Hauptklasse 3 mal verwendet, incl. 2 Unterklassen)", "(Unterklasse nicht verwendet)".
QString verwendungsZeile(bool haupt, int gruppenZeilen, int anzahl);
// " Klasse in Objektübersicht ausgeben": ticked unless StatLi holds a value other than "1" and "NULL".
bool statLiAngehakt(const QVariant& statLi);
// The web id between the first "/" and the first "]" of an inspector entry; `bisher` without them.
QString webIdAusEintrag(const QString& eintrag, const QString& bisher);
// "Verwendung_" + the class name without blanks and characters a file name cannot hold + ".csv".
QString exportDateiName(const QString& klassenName);
// The completion message of the usage export.
QString exportMeldung(const QString& pfad);

class ObjektBefundStamm {
public:
    explicit ObjektBefundStamm(core::TDataModule01& dm);

    // Live main classes by name, each with AnzGruppe, the rows of its class group (deleted rows
    // included), read with the list. The search text is looked for anywhere in the name, in any case.
    // Throws db::DbError.
    db::Rows hauptklassen(const QString& such) const;
    // The live sub-classes of a main class, by name, with the same search. Throws db::DbError.
    db::Rows unterklassen(int haupt, const QString& such) const;
    std::optional<db::Row> klasse(int lfdNr) const;
    // The numbers of the class group of a main class, the main class included. Throws db::DbError.
    QList<int> klassenGruppe(int haupt) const;

    // Live objects (not deleted, not removed for good) using the class; a main class counts for its whole
    // group. -1 with `fehler` when a read failed.
    int verwendung(int klasse, bool haupt, QString* fehler = nullptr) const;
    // The usage list: Ident, lfdnr, platz, objekt, ObjektKlassenId, o_lfdnr, o_gruppe, by playground and
    // object. Throws db::DbError.
    core::GridQuery verwendungAbfrage(int klasse, bool haupt) const;
    static QList<core::GridColumn> verwendungsSpalten();
    // Writes the usage list with the description lines of each object into the export folder; `pfad`
    // names the file written.
    core::WriteResult exportVerwendung(int klasse, bool haupt, const QString& klassenName, QString* pfad) const;

    // The live catalogue findings of a class with the inspector's VAKO_ID and name (empty while the web
    // application's account database is missing), by short text; only those of web id `webId` when given.
    // Empty when the read fails.
    db::Rows befunde(int klasse, const QString& webId) const;
    static QList<core::GridColumn> befundSpalten();
    // The live recommendations of a finding by number; empty when the read fails.
    db::Rows empfehlungen(int befund) const;
    // The inspectors who wrote catalogue findings: an empty entry, then "Name1    [VAKO_ID/webId]".
    QStringList pruefer() const;

    // Documents filed for the class, with those of its main class when `gesamt`; deleted ones too.
    // `zuordnung`: Zuordnung1 of the catalogue's documents ("" for the object catalogue)
    db::Rows dokumente(int klasse, int gruppe, bool gesamt, const QString& zuordnung = {}) const;

    core::TDataModule01& dm() const { return dm_; }

private:
    QString klassenBedingung(const QString& spalte, int klasse, bool haupt, QVariantList& binds) const;
    core::TDataModule01& dm_;
};

// The accounts table of the web application, ready for SQL; "" while its database is missing.
QString webKonten(core::TDataModule01& dm);

} // namespace findings
