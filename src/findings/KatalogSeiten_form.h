#pragma once
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace core { struct TDataModule01; }

// What the catalogue windows open for the row they show: its record card, the document management and
// a document file. `katalog` is the row's LfdNr, kept in LfdNr_VAKO030 of documents and record card entries.
namespace findings {

// The tool bar both catalogue windows share, its buttons added to `leiste` in this order.
void katalogKnoepfe(QHBoxLayout* leiste, QPushButton*& ende, QPushButton*& hoeher, QPushButton*& tiefer, QPushButton*& neu,
                    QPushButton*& aendern, QPushButton*& speichern, QPushButton*& loeschen, QPushButton*& cancel);
// Above the list on the left: "Suche:" with its field, then the title line.
void katalogSuche(QVBoxLayout* links, QLineEdit*& suche, QLabel*& titel);

// The transfer strings VuString2 and VuString3 as given, 4, 6 and 9 emptied; false when the right
// "Karteikarte" is refused.
bool katalogKarteikarte(QWidget* parent, core::TDataModule01& dm, int katalog, const QString& vu2, const QString& vu3);
// With the active customer as contact link when `mitKunde`.
void katalogDokumentenVw(QWidget* parent, core::TDataModule01& dm, int katalog, bool mitKunde);
// Opens the file of the document folder with its program, or says it is missing.
void katalogDokumentOeffnen(core::TDataModule01& dm, const QString& dateiName);

} // namespace findings
