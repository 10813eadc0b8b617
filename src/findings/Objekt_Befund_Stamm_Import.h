#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/WriteResult.h"
#include "db/Connection.h"

namespace core { struct TDataModule01; }

// The import view of the object-class catalogue: own classes paired with the classes of another tenant
// database ("VAKO_" + its number), stored as class mappings (VAKO037), and the catalogue findings of a
// source class taken over into an own class.
namespace findings {

extern const QString kFremdKlassenFehler;
extern const QString kNixMarkiert;
extern const QString kImportEndeFrage;
extern const QString kKeineWebId;
extern const QString kUebernahmeFehler;

// Caption of a chosen class: name + " [" + Gruppe + "/" + LfdNr + "]".
QString klassenCaption(const QString& name, int gruppe, int lfdNr);
// The link text of an own class: "" without a mapping, else "HKlasseE/UKlasseE  [Id: webId, DB: nr]".
QString zuordnungsText(const db::Row& eigeneKlasse);
QString zuordnungSpeichernFrage(const QString& quelle, const QString& ziel);
QString zuordnungTrotzdemFrage(const QString& ziel, const QString& bisher);
QString uebernahmeFrage(const QString& quelle, const QString& ziel);

struct Zuordnung {
    QString extDbNr;          // the source database's number
    QString webId;            // the source inspector; required
    int hKlasse = 0, uKlasse = 0;     // own class: Gruppe and LfdNr
    int hKlasseE = 0, uKlasseE = 0;   // source class: Gruppe and LfdNr
};

// What is stored for an own class, database and inspector.
struct ZuordnungsStand {
    int lfdNr = 0;            // 0: none yet
    int hKlasseE = 0, uKlasseE = 0;
    bool gleich(const Zuordnung& z) const { return lfdNr > 0 && hKlasseE == z.hKlasseE && uKlasseE == z.uKlasseE; }
    bool anders(const Zuordnung& z) const { return lfdNr > 0 && !gleich(z); }
};

class KatalogImport {
public:
    explicit KatalogImport(core::TDataModule01& dm);

    // Own classes with their mappings (one row per mapping), by Gruppe and LfdNr. Throws db::DbError.
    db::Rows eigeneKlassen() const;
    // The classes of database "VAKO_" + nr, by Gruppe and LfdNr; refused when it does not exist.
    // Throws db::DbError.
    db::Rows quellKlassen(const QString& extDbNr) const;
    // Database numbers of the web application's accounts, after an empty entry.
    QStringList quellDatenbanken() const;
    // The inspectors of a source database: an empty entry, then "Name1    [VAKO_ID/webid]".
    QStringList quellPruefer(const QString& extDbNr) const;

    ZuordnungsStand stand(const Zuordnung& z) const;
    // Stores the pair: an existing row of the own class, database and inspector gets the source class and
    // AendDat, else a new row. Refused without a web id or database number.
    core::WriteResult schreibe(const Zuordnung& z, const QDateTime& jetzt);

    // Copies the live catalogue findings of source class `quelle` of database "VAKO_" + nr, with their
    // live recommendations, into own class `ziel`: new numbers, the source's web id kept; one transaction.
    // key: the number of findings copied.
    core::WriteResult befundeUebernehmen(const QString& extDbNr, int quelle, int ziel, const QDateTime& jetzt);

private:
    QString fremdeTabelle(const QString& extDbNr, const QString& tabelle) const;
    core::TDataModule01& dm_;
};

} // namespace findings
