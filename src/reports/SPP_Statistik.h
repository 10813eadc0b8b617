#pragma once
#include "db/Connection.h"
#include "db/Dialect.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

namespace core { struct TDataModule01; }

// The status statistics: playgrounds and objects per defect class, the inventory by category and object
// class, and the sand areas. Every figure is computed per run from grouped statements and handed to the
// window and the list; nothing is stored in shared columns, so two workstations counting different
// customers never read each other's figures.
namespace reports {

struct StatKontext {
    int mandant = 0;
    int kunde = 0;                       // 0: every customer of the tenant
    QString t010, t018, t033;
    db::Engine engine = db::Engine::SQLite;
};
// `kunde` is the window's selected customer (0 = none). Throws db::DbError when its own database is missing.
StatKontext statKontext(core::TDataModule01& dm, int kunde);

// Index 0 to 6: defect class (a null class counts as 0); index 9: every row, classes 7 and 8 included.
struct KlassenZahlen {
    std::array<int, 10> platz{}, objekt{};
};
// One grouped statement. Throws db::DbError.
KlassenZahlen klassenZahlen(db::Connection& c, const StatKontext& k);

// The share of `n` in `gesamt` with one decimal in German form ("4,5"); "0,0" when the total is 0.
QString anteilText(int n, int gesamt);
// The label of a pie slice: "ohne: 3 [1,1%]", "FK3: 12 [4,5%]".
QString tortenText(int klasse, int n, int gesamt);
// Slice and table colour of a class (the finding editor's class colours).
QColor statistikFarbe(int klasse);
// Columns "Bewertung" and "Reaktion" of the window's table for classes 0 to 6.
QString statBewertung(int klasse);
QString statReaktion(int klasse);
// Right-aligned in `breite` characters (front blanks).
QString rechtsBuendig(const QString& text, int breite);

struct BestandZeile {
    QString name;        // category code or class name
    int anzahl = 0;
    QString marke;       // objects: "√" taken into the list, "NEIN" not
};
struct Bestand {
    QList<BestandZeile> plaetze, objekte;
};
// Playground categories and play object classes with their counts, one grouped statement each. Throws db::DbError.
Bestand bestand(db::Connection& c, const StatKontext& k);
// The list mark of a class: '0' (or any text other than '1') leaves it out.
bool klasseInListe(const QVariant& statLi);
// Toggles the mark of `klasse`; false with the database's message on failure.
bool setzeListenMarke(db::Connection& c, const StatKontext& k, const QString& klasse, bool inListe, QString* fehler = nullptr);

struct SandZahlen {
    QString flaeche;          // "    123,50 m²", or "Fehler bei Ermittlung."
    int anzahl = 0, mitFlaeche = 0;
    QStringList fehlerhaft;   // area texts that are no numbers (left out of the sum)
    int ohneFlaeche() const { return anzahl - mitFlaeche; }
};
// The areas are read as texts and summed exactly; a decimal comma counts as such. Throws db::DbError.
SandZahlen sandZahlen(db::Connection& c, const StatKontext& k);
// The lines of the memo "Sandflächen".
QStringList sandZeilen(const SandZahlen& s);

extern const QString kSandFehler;   // an area text is no number

} // namespace reports
