#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "core/Grid.h"
#include "db/Connection.h"
#include <optional>

// Pick lists of the code list (VAKO058) and the object classes (VAKO033), the main class of a class,
// the completion record of a task or finding, and the filtered document list.
namespace core {

struct TDataModule01;

// Parallel lists for a combo box, one entry per line.
struct Liste058 {
    QStringList li_ergbez;   // Bezeichnung: order kinds and playground categories only
    QStringList li_ergtext;  // KurzText; families other than order kinds and categories: Bezeichnung when empty
    QStringList li_ergabk;   // ArtNr (order kinds, categories) or Bezeichnung (other families)
    QStringList li_idnr;     // ArtLfdNr: order kinds and playground categories only
    int count = 0;           // entries added
};
// The entries of field family hfeldname (SA "FI"), without the family's head row: order kinds
// ("AUFTRAGSART") whose ArtNr begins with woher, by ArtLfdNr; other families by TreeTitle. Family
// names compare without regard to case. Throws db::DbError.
Liste058 Versorg_Liste_vako058(TDataModule01& dm, const QString& woher, const QString& hfeldname);

struct Liste033 {
    QStringList li_ergbez;   // class text (ObjektBezeichnung, else Klasse)
    QStringList li_ergtext;  // class key (ObjektKlasse, else Klasse)
    int count = 0;
};
// Without u_oklasse the main classes; with it the class group of the main class of that name: the main
// class and its sub-classes. Both by Klasse, and only when at least two classes come back: a single
// main class, or a main class without sub-classes, gives an empty list. Throws db::DbError.
Liste033 Versorg_Liste_vako033(TDataModule01& dm, const QString& u_oklasse);

// Main class (Gruppe) of object class ueb_LfdNr and its Klasse in ueb_klasse; 0 and "" when there is
// no such class; 0 with ueb_klasse unchanged when the query failed.
int SQL_VAKO033_OK(TDataModule01& dm, int ueb_LfdNr, QString& ueb_klasse);

// The completion records of a task, or of a finding without a linked task.
struct Erledigung041 {
    QString u_Objekt;        // TreeTitle of the first (oldest) record
    QString u_atrdat;        // date the finding was linked to its task, "dd.mm.yyyy"
    QString u_ErlDat;        // completion date, "dd.mm.yyyy"
    QString u_ErlName;
    QString u_ErlFK;         // defect class after completion
    QString u_erlbemerkung;
    QString u_ELfdnr;        // running number of the first record; kept when there is none
    db::Rows rows;           // every record, by running number
};
// Without a task (u_lfdnr040 0) the first task linked to the finding is used. Neither finding nor task:
// no records. Returns the number of records; 0 when a query failed.
int SQL_VAKO041(TDataModule01& dm, int u_lfdnr020, int u_lfdnr040, Erledigung041& erg);

// Zuordnung1 of a document of a material class (the code-list rows of the material catalogue).
inline const QString kZuordnungMaterial = QStringLiteral("MATERIAL");

// Filters of the document list; numbers 0 and empty texts filter nothing.
struct Dokumente091Args {
    int u_001 = 0;           // contact
    int u_005 = 0;           // accepted, not used
    int u_010A = 0;          // playground; equal to u_010: the playground's own documents
    int u_010 = 0;           // object
    int u_033 = 0, u_033A = 0;   // object classes (LfdNr_VAKO030), either one
    // which catalogue u_033 names, kept in Zuordnung1: "" the object catalogue and its classes,
    // kZuordnungMaterial the material classes; their numbers overlap, so each reads only its own documents
    QString u_zuordnung;
    int u_040 = 0;           // task
    int u_041 = 0;           // completion record
    QString tab_name091 = QStringLiteral("VAKO091");
    QString u_status;        // "L": deleted documents only; else documents not deleted
    QString u_sort = QStringLiteral("Titel,UebDatum");   // "O..." puts the dates on OrgDatum
    QString u_text;          // in Titel or Stichwort, any case
    bool u_stern = false;    // u_text as typed in a search: "*" the wildcard, % and _ plain characters
    QString u_dokart;
    QDate u_datvon, u_datbis;   // exclusive bounds
    QString u_artnr;
};
// The documents that match, with the columns Art (DokArt), Datum (UebDatum), Titel, Stichwort,
// OrgDatum, DateiName, Status, the link columns, DateiNameOrg, LfdNr, Zuordnung1, LoeDat, LoeKenn,
// UebDatum, DokArt, ArtikelNr. Empty on failure.
db::Rows SQL_VAKO091(TDataModule01& dm, const Dokumente091Args& a);
// The same list for the grid; nothing for an order that is not a list of columns. Throws db::DbError.
std::optional<GridQuery> SQL_VAKO091_Abfrage(TDataModule01& dm, const Dokumente091Args& a);

} // namespace core
