#pragma once
#include "core/WindowRegistry.h"

#include <QString>
#include <QVariant>
#include <optional>

class QWidget;

namespace core { struct TDataModule01; }

// The windows the finding editor, the findings view and the citizen report form open alike.
namespace findings {

// A picture for a finding or completion row, imported into the picture folder (and its local copy).
struct BildZiel {
    QString ordner, ordnerLokal;   // the local copy only where the window keeps one
    QString name;                  // the target name
    QString titel;
    QString tabelle;               // VAKO020 or VAKO041
    int satz = 0;
    QString objekt;
};
// The name the picture was stored under; empty when the import was cancelled.
QString importiereBild(QWidget* parent, core::TDataModule01& dm, bool kamera, const BildZiel& z);

// The task editor in mode "B" for a finding; the object fields the editor reads from the data module are
// set from what the caller knows (an unset field keeps its value).
struct AufgabenZiel {
    QString befundText;
    int objekt = 0;
    std::optional<QString> objektName, objektKlasse, objektId;
    QString ebene0, ebene1;
    QVariant datum;
    int spp = 0;
    int fehlerklasse = 0;
    int befund = 0;
    int aufgabe = 0;
};
core::WindowResult oeffneAufgaben(QWidget* parent, core::TDataModule01& dm, const AufgabenZiel& z);

// A finding text chosen from the templates of the object's class: short and long text; none when cancelled.
struct BefundVorlage {
    QString kurz, lang;
};
std::optional<BefundVorlage> waehleVorlage(QWidget* parent, core::TDataModule01& dm, const QString& fenster,
                                           const QString& objektKlasse);

} // namespace findings
