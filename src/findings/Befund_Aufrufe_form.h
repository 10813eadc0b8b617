#pragma once
#include "core/WindowRegistry.h"
#include "core/Fehlerklassen.h"
#include "core/FeldBindung_form.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QButtonGroup;
class QGridLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace core { struct TDataModule01; class DatumFeld; class GridModel; struct GridStyle; }
namespace db { class Row; }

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
    QString stamm;                 // a new picture of the record: never replaces a file (playgrounds::BildKopie::stamm)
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

struct Melder;

// Puts the list's current row back on `zeile` when typed input was kept after the discard question: now, and
// once more after the mouse press that selects its own row. `laden` is set meanwhile, so the window reads no
// row; `ctx` bounds the delayed step.
void listenZeileZurueck(QObject* ctx, QTableView* liste, int zeile, bool& laden);

// The editing pieces the finding and the citizen report window build alike.
extern const QString kEingabeSpeichernFrage;   // on closing with unsaved input
extern const QString kEingabeVerwerfenFrage;   // on moving away from unsaved input

// "Ende", "Neu", "Ändern", "Speichern", "Löschen", "Abbruch".
struct BefundNavi {
    QPushButton *ende = nullptr, *neu = nullptr, *aendern = nullptr, *speichern = nullptr, *loeschen = nullptr, *abbruch = nullptr;
    QList<QPushButton*> knoepfe() const { return {ende, neu, aendern, speichern, loeschen, abbruch}; }
};
struct BefundNaviAktionen {
    std::function<void()> ende, neu, aendern, speichern, loeschen, abbruch;
};
BefundNavi baueBefundNavi();
// Each button calls its action for the lifetime of `ctx`.
void verbinde(QObject* ctx, const BefundNavi& n, const BefundNaviAktionen& a);

// Short text with its template button, the date and the long text in rows 0 to 2 of `g`; the texts bound
// to their columns of VAKO020 in `bindung`.
struct BefundText {
    QLineEdit* kurz = nullptr;
    QPushButton* vorlage = nullptr;
    core::DatumFeld* datum = nullptr;
    QPlainTextEdit* lang = nullptr;
};
BefundText baueBefundText(QGridLayout* g, const QString& textTitel, const QString& datumTitel, core::FeldBindung& bindung);

// The picture with "Kamera", "Bild neu" and "Bild löschen" below it (and `nummer` between the two).
struct BildBereich {
    QLabel* bild = nullptr;
    QPushButton *kamera = nullptr, *neu = nullptr, *loeschen = nullptr;
    QVBoxLayout* layout = nullptr;
};
BildBereich baueBildBereich(QLineEdit* nummer = nullptr);

// Radio buttons named `name`_0, `name`_1, ... in `l`, their ids their positions.
QButtonGroup* radioKnoepfe(QObject* owner, QLayout* l, const QString& name, const QStringList& texte);
// Checks the button of `id`; none for an id without button.
void waehleKnopf(QButtonGroup* g, int id);

// The hint of traffic light `i` (0 to 3).
QString ampelHinweis(int i);

// List rows: a deleted one grey, italic and struck out (true); else a class 1 to 6 gives the colour.
bool geloeschtStil(const db::Row& r, core::GridStyle& s);
using core::klassenFarbe;

const db::Row* aktuelleZeile(const QTableView* v, const core::GridModel* m);

// The reporter's edits, in the order of Melder.
struct MelderFelder {
    QLineEdit *name = nullptr, *vorname = nullptr, *telefon = nullptr, *mobil = nullptr, *fax = nullptr, *mail = nullptr,
              *strasse = nullptr, *plz = nullptr, *ort = nullptr;
    void zeige(const Melder& m) const;
    Melder lies() const;
};

} // namespace findings
