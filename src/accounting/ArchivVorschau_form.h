#pragma once
#include <QString>

namespace core { struct TDataModule01; }
namespace report { class PreviewDialog; }

namespace accounting {

// Where "PDF speichern" of a preview starts: the PDF folder the start sequence gives the PDF printer
// (vako.ini "PDF_Dir"), else the invoice folder, else the home folder.
QString pdfOrdner(const core::TDataModule01& dm);

// The preview of a document the program files itself once it is booked (an invoice, a dunning letter):
// "PDF speichern" proposes `name`.pdf in the PDF folder and refuses a path inside `archiv` (as configured)
// with `hinweis`, its "%1" the archive as the user knows it. A document only shown, or never booked, so
// leaves nothing in the archive.
void pdfNichtInsArchiv(report::PreviewDialog& d, const core::TDataModule01& dm, const QString& name, const QString& archiv,
                       const QString& hinweis);

} // namespace accounting
