/*
 * Asks the user where a list should go and sends it there: screen preview, printer or PDF file.
 * Print() takes the choice and the PDF path from a modal dialog and hands both to drucken(), which
 * can also be called directly without the dialog. drucken() fills the list, lays it out once and
 * uses that one document for the chosen output, including a PDF made after a preview. The preview
 * window and the opening of a PDF are function members, which the constructor presets.
 */
#include "contacts/a_Liste_RichEdit.h"

#include "platform/DokumentZeigen.h"
#include "platform/FileDialogs_form.h"
#include "platform/MessageService.h"
#include "platform/Process.h"
#include "report/Output_print.h"
#include "report/Preview_form.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace contacts {

namespace {

// Where a list goes: the screen preview (default), a printer, or a PDF file.
class AusgabeDialog : public QDialog {
public:
    AusgabeDialog(const QString& pdfDatei, QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("AusgabeDialog"));
        setWindowTitle(QStringLiteral("Listenausgabe"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Ausgabe der Liste:"), this));
        vorschau_ = new QRadioButton(QStringLiteral("Vorschau am Bildschirm"), this);
        drucker_ = new QRadioButton(QStringLiteral("Drucker"), this);
        pdf_ = new QRadioButton(QStringLiteral("Datei (PDF)"), this);
        vorschau_->setChecked(true);
        for (QWidget* w : {static_cast<QWidget*>(vorschau_), static_cast<QWidget*>(drucker_), static_cast<QWidget*>(pdf_)})
            layout->addWidget(w);
        auto* zeile = new QHBoxLayout;
        datei_ = new QLineEdit(pdfDatei, this);
        auto* waehlen = new QPushButton(QStringLiteral("..."), this);
        zeile->addWidget(datei_, 1);
        zeile->addWidget(waehlen);
        layout->addLayout(zeile);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // An empty result keeps the old path. PDF is selected either way, which also enables the
        // path field through toggled.
        connect(waehlen, &QPushButton::clicked, this, [this] {
            const QString f = platform::waehleDatei(this, {QStringLiteral("PDF-Datei"), datei_->text(), QStringLiteral("PDF (*.pdf)"), {}, true});
            if (!f.isEmpty()) datei_->setText(f);
            pdf_->setChecked(true);
        });
        auto dateiAn = [this] { datei_->setEnabled(pdf_->isChecked()); };
        connect(pdf_, &QRadioButton::toggled, this, dateiAn);
        // toggled fires only on a change and pdf_ starts unchecked, so the first state is set by
        // hand; without this call the path could be edited while the preview is selected.
        dateiAn();
        resize(420, sizeHint().height());
    }
    ListenAusgabe ausgabe() const {
        if (drucker_->isChecked()) return ListenAusgabe::Drucker;
        return pdf_->isChecked() ? ListenAusgabe::PDF : ListenAusgabe::Vorschau;
    }
    // Returns the path for any choice, even while the field is disabled, so a PDF requested after
    // the preview also goes to the path shown here.
    QString datei() const { return datei_->text(); }

private:
    QRadioButton *vorschau_, *drucker_, *pdf_;
    QLineEdit* datei_;
};

} // namespace

bool TFrma_Liste::Print(QWidget* parent) {
    AusgabeDialog dialog(vorgabePdfDatei(), parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    return drucken(dialog.ausgabe(), dialog.datei(), parent);
}

// Preview and printer are windows; the list itself is built in a_Liste_RichEdit.cpp.
TFrma_Liste::TFrma_Liste(core::TDataModule01& dm, const QString& u_dokname, const QString& u_titel3,
                         const QString& u_titel4, const QString& u_titel5, bool ganzerText)
    : s_dokname(u_dokname), s_titel3(u_titel3), s_titel4(u_titel4), s_titel5(u_titel5), dm_(dm) {
    // Both functions are plain defaults that a caller may replace once the object exists. exec()
    // blocks until the preview is closed, and drucken() relies on that to ask its PDF question
    // afterwards.
    zeigeVorschau = [](const report::Document& doc, QWidget* parent) {
        report::PreviewDialog dialog(doc, parent);
        dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
        dialog.exec();
    };
    oeffnen = [](const platform::DateiImOrdner& datei) { platform::dateiZeigen(datei); };
    aufbauen(ganzerText);
}

bool TFrma_Liste::drucken(ListenAusgabe ausgabe, const QString& pdfDatei, QWidget* parent) {
    // Must run before the layout, which reads the texts from Liste.
    vorbereiten();
    const report::Document doc = report::layout(Liste);
    const QString datei = pdfDatei.isEmpty() ? vorgabePdfDatei() : pdfDatei;
    bool ok = true;
    switch (ausgabe) {
    case ListenAusgabe::Vorschau: zeigeVorschau(doc, parent); break;
    case ListenAusgabe::Drucker: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(Liste.titleText());
        ok = report::printWithDialog(doc, printer, parent);
        break;
    }
    case ListenAusgabe::PDF: ok = pdfSchreiben(doc, datei); break;
    }
    // b_pdf records only a yes to the question after a preview; it stays false when PDF was chosen
    // directly.
    b_pdf = false;
    if (ausgabe == ListenAusgabe::Vorschau) {
        b_pdf = platform::MessageService::confirm(kPdfFrage);
        if (b_pdf) ok = pdfSchreiben(doc, datei);
    }
    // A preview without a PDF counts as success; otherwise this is the result of the printing or
    // of the PDF writing.
    return ok;
}

} // namespace contacts
