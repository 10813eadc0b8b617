#pragma once
#include "report/Layout.h"
#include "platform/DateiImOrdner.h"
#include "report/Report.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace core { struct TDataModule01; }

namespace contacts {

enum class ListenAusgabe { Vorschau, Drucker, PDF };

// The print of one text file under the company title band: date, logo, the own company's two name lines
// and three title lines, the text, a credit line and the end line. `TFrma_Liste_RichEdit` shows the text in a
// box of fixed height, `TFrma_Liste_Zeilen` lets it run over as many pages as it needs.
class TFrma_Liste {
public:
    virtual ~TFrma_Liste() = default;

    report::Report Liste;
    bool b_pdf = false;
    QString s_dokname, s_titel3, s_titel4, s_titel5;

    // Asks where to print (preview, printer or PDF file) and prints; false when cancelled or failed.
    bool Print(QWidget* parent = nullptr);
    // Prints to the given output; a PDF goes to `pdfDatei` (empty: the program's PDF folder) and is opened.
    // After a preview the user is asked whether a PDF should be made; yes writes and opens it too.
    bool drucken(ListenAusgabe ausgabe, const QString& pdfDatei = {}, QWidget* parent = nullptr);

    // The five title lines as printed; filled by drucken() from the own-company record.
    const QStringList& titel() const { return titel_; }
    QString vorgabePdfDatei() const;

    // Replaceable for tests: the screen preview and opening a written PDF.
    std::function<void(const report::Document&, QWidget*)> zeigeVorschau;
    std::function<void(const platform::DateiImOrdner&)> oeffnen;

protected:
    TFrma_Liste(core::TDataModule01& dm, const QString& u_dokname, const QString& u_titel3, const QString& u_titel4,
                const QString& u_titel5, bool ganzerText);

private:
    void aufbauen(bool ganzerText);
    void vorbereiten();   // company lines, title lines, the document's text
    bool pdfSchreiben(const report::Document& doc, const QString& datei);

    core::TDataModule01& dm_;
    QStringList titel_{QString(), QString(), QString(), QString(), QString()};
    QString html_;
};

class TFrma_Liste_RichEdit : public TFrma_Liste {
public:
    TFrma_Liste_RichEdit(core::TDataModule01& dm, const QString& u_dokname, const QString& u_titel3,
                         const QString& u_titel4, const QString& u_titel5)
        : TFrma_Liste(dm, u_dokname, u_titel3, u_titel4, u_titel5, false) {}
};

class TFrma_Liste_Zeilen : public TFrma_Liste {
public:
    TFrma_Liste_Zeilen(core::TDataModule01& dm, const QString& u_dokname, const QString& u_titel3,
                       const QString& u_titel4, const QString& u_titel5)
        : TFrma_Liste(dm, u_dokname, u_titel3, u_titel4, u_titel5, true) {}
};

extern const QString kFirmenStammdatenFehler;
extern const QString kPdfFrage;

} // namespace contacts
