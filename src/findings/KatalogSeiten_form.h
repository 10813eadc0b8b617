#pragma once
#include <QString>
#include <functional>

#include "core/WriteResult.h"
#include "db/Connection.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace core { class GridModel; struct TDataModule01; }

// What the catalogue windows open for the row they show: its record card, the document management and
// a document file. `katalog` is the row's LfdNr, kept in LfdNr_VAKO030 of documents and record card entries.
namespace findings {

// The tool bar both catalogue windows share, its buttons added to `leiste` in this order.
void katalogKnoepfe(QHBoxLayout* leiste, QPushButton*& ende, QPushButton*& hoeher, QPushButton*& tiefer, QPushButton*& neu,
                    QPushButton*& aendern, QPushButton*& speichern, QPushButton*& loeschen, QPushButton*& cancel);
// Above the list on the left: "Suche:" with its field, then the title line.
void katalogSuche(QVBoxLayout* links, QLineEdit*& suche, QLabel*& titel);

// The background of the catalogue windows' fields: light blue while locked, white while edited.
QString katalogStil(bool gesperrt);
// A field read-only with that background, or editable and white.
void katalogSperren(QWidget* w, bool gesperrt);

// The status label ("INFO", "ÄNDERN", "NEU") and the tool bar for `status`: 'B' shows, 'E' edits, anything
// else is new; a level down only from the main classes (`ebene` 0), up only from the sub-classes. The search
// is off while input is open: it would move the list away from the class being typed.
void katalogStatus(QLabel* feld, QChar status, int ebene, QPushButton* hoeher, QPushButton* tiefer, QPushButton* neu,
                   QPushButton* aendern, QPushButton* speichern, QPushButton* loeschen, QPushButton* cancel, QLineEdit* suche);

// The row of `rows` the class list stands on, null when none.
const db::Row* katalogZeile(const QListWidget* liste, const db::Rows& rows);
// Puts the list's selection back on row `lfdNr` after a refused row change, now and once more after the
// mouse press that selects its own row; `ctx` bounds the delayed step.
void katalogZeileZurueck(QObject* ctx, QListWidget* liste, const db::Rows* zeilen, int lfdNr);

// The transfer strings VuString2 and VuString3 as given, 4, 6 and 9 emptied; false when the right
// "Karteikarte" is refused. `zuordnung` as for katalogDokumentenVw: the card files and lists only that
// catalogue's entries.
bool katalogKarteikarte(QWidget* parent, core::TDataModule01& dm, int katalog, const QString& vu2, const QString& vu3,
                        const QString& zuordnung = {});
// With the active customer as contact link when `mitKunde`.
// `zuordnung`: which catalogue `katalog` numbers (core::kZuordnungMaterial, "" the object catalogue).
void katalogDokumentenVw(QWidget* parent, core::TDataModule01& dm, int katalog, bool mitKunde, const QString& zuordnung = {});
// Opens the file of the document folder with its program, or says it is missing.
void katalogDokumentOeffnen(core::TDataModule01& dm, const QString& dateiName);

// The page "Dokumente" of the class catalogues: "Dokumenten-Vw", "  Dokumente der gesamten Klasse", the list
// and the text shown in its place when the row has no documents.
struct KatalogDokumentSeite {
    QWidget* seite = nullptr;
    QPushButton* BtnDokVw = nullptr;
    QCheckBox* CBGesamt = nullptr;
    QTableWidget* DBG091 = nullptr;
    QLabel* LblKeineDok = nullptr;
};
KatalogDokumentSeite katalogDokumentSeite();
// Fills the list standing on its first row, or hides it behind the text when there are no documents.
void zeigeKatalogDokumente(const KatalogDokumentSeite& s, const db::Rows& dokumente);

// The page "Verwendung": heading, class number line, usage line, "Export", the hint panel and the usage
// list over `modell`; `doppelklick` gets the row a double click opens.
struct KatalogVerwendungSeite {
    QWidget* seite = nullptr;
    QLabel *LblVerwKopf = nullptr, *LblIdNr = nullptr, *lblanzverwendung2 = nullptr, *PHinweis = nullptr;
    QPushButton* BtnExport = nullptr;
    QTableView* wwDBGVerwendung = nullptr;
};
KatalogVerwendungSeite katalogVerwendungSeite(core::GridModel* modell, const std::function<void(int)>& doppelklick = {});
// "Export": the hint panel and the hourglass while `exportiere` writes the file and names it, then the
// completion message or the error; the list goes to its first row.
void katalogExport(const KatalogVerwendungSeite& u, const std::function<core::WriteResult(QString* pfad)>& exportiere);

} // namespace findings
