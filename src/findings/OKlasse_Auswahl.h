#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "db/Connection.h"

namespace core { struct TDataModule01; }

// Picker of a main class or sub-class of the object classes (VAKO033); in list mode it also hands back
// the main class followed by all its sub-classes.
namespace findings {

inline const QString kOKlasseAuswahlWindow = QStringLiteral("TFrmOKlasse_Auswahl");
extern const QString kOKlassenLesefehler;

struct OKlasseErgebnis {
    QString ueb_OKText, ueb_UKText;
    int ueb_KlasseLfdnr = 0;   // 0: nothing chosen
    QStringList li_uebtext;
    QList<int> li_ueblfdnr;
    QVariantMap felder() const;
};

class OKlasseAuswahl {
public:
    explicit OKlasseAuswahl(core::TDataModule01& dm);
    // Main classes by name; unless "all" is on, those whose name holds the search text in any case.
    // Throws db::DbError.
    db::Rows hauptklassen(const QString& such, bool alle) const;
    // The sub-classes of a main class, by name. Throws db::DbError.
    db::Rows unterklassen(int hauptklasse) const;

    // Take-over of the current main class and, when chosen last and present, the current sub-class.
    // In list mode the main class and all its sub-classes, texts and numbers in step.
    static OKlasseErgebnis uebernehmen(const db::Row& haupt, const db::Rows& unter, const db::Row* aktUnter, bool unterZuletzt,
                                       bool mitListe);

private:
    core::TDataModule01& dm_;
};

} // namespace findings
