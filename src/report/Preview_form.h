#pragma once
#include "report/Layout.h"
#include "report/Output_print.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace report {

// The screen preview: one page at a time, zoom, page navigation, print and PDF buttons.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(Document doc, QWidget* parent = nullptr);

    int pageIndex() const { return page_; }
    int pageCount() const { return doc_.pageCount(); }
    void showPage(int index);                  // clamped to the pages there are
    // zoom factor of the real size; 0: the whole page, -1: the page's width
    void setZoom(qreal zoom);

    // The print button uses these (printer name, copies, bin, duplex) before its print dialog.
    void setPrinterSettings(const PrinterSettings& settings) { printerSettings_ = settings; }
    // Proposed name in the PDF save dialog; `chooser` replaces the dialog (tests, fixed paths).
    void setPdfFileName(const QString& path) { pdfFileName_ = path; }
    QString pdfFileName() const { return pdfFileName_; }
    void setPdfPathChooser(std::function<QString()> chooser) { chooser_ = std::move(chooser); }
    // Asked with the chosen path before the PDF is written: a text refuses the path (shown as a warning)
    // and nothing is written.
    void setPdfPathCheck(std::function<QString(const QString&)> check) { check_ = std::move(check); }

    // What happened while the preview was open.
    bool printed() const { return printed_; }
    QString pdfPath() const { return pdfPath_; }   // the PDF written last, "" for none

    void savePdf();
    void printReport();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    qreal dpiFor() const;

    Document doc_;
    int page_ = 0;
    qreal zoom_ = 0;
    PrinterSettings printerSettings_;
    QString pdfFileName_;
    std::function<QString()> chooser_;
    std::function<QString(const QString&)> check_;
    bool printed_ = false;
    QString pdfPath_;
    QScrollArea* scroll_ = nullptr;
    QLabel* view_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QPushButton *first_ = nullptr, *prev_ = nullptr, *next_ = nullptr, *last_ = nullptr;
};

// Lays the report out and shows it in the preview, maximised; returns when the preview is closed.
void showPreview(const Report& report, QWidget* parent = nullptr);

} // namespace report
