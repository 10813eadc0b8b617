#pragma once
#include <QList>
#include <QString>

#include "core/Grid.h"

namespace core { struct TDataModule01; }

// The defect-class site map: the active client's present playgrounds and objects as a tree, each node
// marked with its defect class; the red classes only until "Alle" is chosen.
namespace playgrounds {

// Opened through core::WindowRegistry with the arguments "u_parent", "u_fk", "u_lfdnr001", "u_OTeil".
inline const QString kObjektSitemapWindow = QStringLiteral("TFrm_Objekt_Sitemap");

extern const QString kSitemapLaeuft;      // "Die Datenselektion läuft ..."
extern const QString kSitemapLeer;        // "Kein Objekt vorhanden"
extern const QString kSitemapLesefehler;  // the error box of a failed read

struct SitemapAuswahl {
    int akt_parent = 0;      // one playground; 0 = every playground of the client
    bool nurRot = true;      // defect classes 5 and 6 only
    QString akt_ortsteil;    // town district (Ort_OT); empty = all
};

// The tree's rows of the tenant and the active customer: LfdNr, Gruppe, ObjektIdNr, TreeTitle, Fehlerklasse,
// ordered by Gruppe, LfdNr. Rows deleted since 2000 and permanently removed rows are left out.
core::GridQuery sitemapAbfrage(core::TDataModule01& dm, const SitemapAuswahl& a);

struct SitemapKnoten {
    int lfdNr = 0;
    QString text;           // ObjektIdNr and TreeTitle joined by " -  "
    int fehlerklasse = 0;
    QList<int> kinder;      // indexes into SitemapBaum::knoten, in the rows' order
};

struct SitemapBaum {
    QList<SitemapKnoten> knoten;   // one per row, in the rows' order
    QList<int> wurzeln;
    int anzahl() const { return int(knoten.size()); }
};

// A row is a root when its Gruppe is itself or names no row of the list (an object whose playground the
// filter leaves out stays visible); a ring of rows naming each other becomes roots too.
SitemapBaum sitemapBaum(const db::Rows& rows);

// Reads the rows and builds the tree. Throws db::DbError.
SitemapBaum SQL_Sitemap(core::TDataModule01& dm, const SitemapAuswahl& a);

} // namespace playgrounds
