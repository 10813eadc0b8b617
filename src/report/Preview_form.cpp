/*
 * Shows a laid-out document page by page in a dialog, from which it can be printed or saved as
 * PDF. The page controls lead to showPage and the zoom box to setZoom; both end in render, which
 * paints the current page anew at the resolution dpiFor works out. Printing and saving start from
 * the same document, not from the picture on screen, so the zoom has no effect on them.
 */
#include "report/Preview_form.h"

#include "platform/FileDialogs_form.h"
#include "platform/MessageService.h"
#include "report/Report.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace report {

namespace {
// A positive zoom is a factor on the screen's resolution; 0 fits the whole page and a negative
// value fits the width. dpiFor reads the value this way.
struct ZoomChoice {
    const char* caption;
    qreal zoom;
};
const ZoomChoice kZooms[] = {{"Ganze Seite", 0}, {"Seitenbreite", -1}, {"50 %", 0.5}, {"75 %", 0.75},
                             {"100 %", 1.0},     {"150 %", 1.5},       {"200 %", 2.0}};

QPushButton* button(const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(tip);
    // Otherwise Enter in the dialog could press one of these buttons, for example the one that
    // prints.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// The document is moved into doc_, so the body must read doc_ and not the emptied parameter.
PreviewDialog::PreviewDialog(Document doc, QWidget* parent) : QDialog(parent), doc_(std::move(doc)) {
    setWindowTitle(doc_.title.isEmpty() ? QStringLiteral("Seitenansicht")
                                        : QStringLiteral("Seitenansicht - ") + doc_.title);
    auto* printButton = button(QStringLiteral("Drucken ..."), QStringLiteral("Bericht drucken"), this);
    auto* pdfButton = button(QStringLiteral("PDF speichern ..."), QStringLiteral("Bericht als PDF-Datei speichern"), this);
    first_ = button(QStringLiteral("|<"), QStringLiteral("Erste Seite"), this);
    prev_ = button(QStringLiteral("<"), QStringLiteral("Vorherige Seite"), this);
    next_ = button(QStringLiteral(">"), QStringLiteral("Nächste Seite"), this);
    last_ = button(QStringLiteral(">|"), QStringLiteral("Letzte Seite"), this);
    auto* closeButton = button(QStringLiteral("Schließen"), QStringLiteral("Seitenansicht schließen"), this);
    pageLabel_ = new QLabel(this);
    zoomBox_ = new QComboBox(this);
    // Filled before the change signal is connected below: adding the first entry already changes
    // the current index, and setZoom would then run while scroll_ is not yet created.
    for (const ZoomChoice& z : kZooms) zoomBox_->addItem(QString::fromUtf8(z.caption), z.zoom);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(printButton), static_cast<QWidget*>(pdfButton)}) bar->addWidget(w);
    bar->addSpacing(16);
    for (QWidget* w : {static_cast<QWidget*>(first_), static_cast<QWidget*>(prev_), static_cast<QWidget*>(pageLabel_),
                       static_cast<QWidget*>(next_), static_cast<QWidget*>(last_), static_cast<QWidget*>(zoomBox_)})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(closeButton);

    view_ = new QLabel;
    view_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    // The label grows to fill the viewport, so a smaller page is centred in it, while a larger one
    // gets scroll bars.
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);

    connect(printButton, &QPushButton::clicked, this, &PreviewDialog::printReport);
    connect(pdfButton, &QPushButton::clicked, this, &PreviewDialog::savePdf);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(first_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(prev_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(new QShortcut(QKeySequence(Qt::Key_PageDown), this), &QShortcut::activated, this,
            [this] { showPage(page_ + 1); });
    connect(new QShortcut(QKeySequence(Qt::Key_PageUp), this), &QShortcut::activated, this,
            [this] { showPage(page_ - 1); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(zoomBox_->itemData(i).toReal()); });
    resize(900, 1000);
    showPage(0);
}

void PreviewDialog::showPage(int index) {
    // Callers may pass page_ - 1 or page_ + 1 unchecked; the page keys do so even on the first and
    // last page. The inner max keeps the upper bound at 0 for an empty document, since clamp needs
    // a range that is not reversed.
    page_ = std::clamp(index, 0, std::max(pageCount() - 1, 0));
    pageLabel_->setText(QStringLiteral("Seite %1 von %2").arg(page_ + 1).arg(pageCount()));
    first_->setEnabled(page_ > 0);
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < pageCount());
    last_->setEnabled(page_ + 1 < pageCount());
    render();
}

void PreviewDialog::setZoom(qreal zoom) {
    zoom_ = zoom;
    const int i = zoomBox_->findData(zoom);
    // Changing the index comes back here through the box's signal with the same zoom; the index
    // then matches and the recursion ends. A zoom not in the list leaves the box as it is.
    if (i >= 0 && i != zoomBox_->currentIndex()) zoomBox_->setCurrentIndex(i);
    render();
}

// At 96 dpi a zoom of 1.5 gives 144. Fitting divides the free pixels by the paper's inches: 827
// pixels for 210 mm (8.27 inches) give about 100 dpi.
qreal PreviewDialog::dpiFor() const {
    const qreal screenDpi = logicalDpiX();
    if (zoom_ > 0) return screenDpi * zoom_;
    // The margin keeps a fitted page smaller than the viewport, so that fitting does not itself
    // call up scroll bars.
    const QSize room = scroll_->viewport()->size() - QSize(16, 16);
    const qreal byWidth = room.width() / (doc_.paperMm.width() / 25.4);
    if (zoom_ < 0) return std::max<qreal>(byWidth, 10);
    // The smaller of the two resolutions lets both sides fit. The floor of 10 also covers a
    // viewport smaller than the margin, where the room is zero or negative.
    return std::max<qreal>(std::min(byWidth, room.height() / (doc_.paperMm.height() / 25.4)), 10);
}

void PreviewDialog::render() {
    if (pageCount() == 0) return;
    const qreal ratio = devicePixelRatioF();
    // Painted with the screen's real pixels and then marked with the ratio, so the page stays
    // sharp at the same apparent size: ratio 2 at 100 dpi paints at 200.
    QImage img = renderPage(doc_, page_, dpiFor() * ratio);
    img.setDevicePixelRatio(ratio);
    view_->setPixmap(QPixmap::fromImage(img));
}

// The fitting zooms follow the viewport, whose size is final only once the layout has run: render afterwards.
void PreviewDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (zoom_ <= 0) QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

void PreviewDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (zoom_ <= 0) QMetaObject::invokeMethod(this, [this] { render(); }, Qt::QueuedConnection);
}

void PreviewDialog::savePdf() {
    // A chooser, when set, replaces the file dialog. An empty path ends the save without a
    // message.
    const QString path = chooser_ ? chooser_()
                                  : platform::waehleDatei(this, {QStringLiteral("PDF-Datei speichern"), pdfFileName_,
                                                                    QStringLiteral("PDF-Dateien (*.pdf)"), {}, true});
    if (path.isEmpty()) return;
    if (check_)
        if (const QString nein = check_(path); !nein.isEmpty()) {
            platform::MessageService::warning(nein);
            return;
        }
    QString error;
    if (!writePdf(doc_, path, &error)) {
        platform::MessageService::error(error);
        return;
    }
    // Set only after a successful write, so a refused or failed save keeps the earlier path.
    pdfPath_ = path;
}

void PreviewDialog::printReport() {
    QPrinter printer(QPrinter::HighResolution);
    applyPrinterSettings(printer, printerSettings_);
    // A cancelled or failed print leaves printed_ as it was, so an earlier success still counts.
    if (printWithDialog(doc_, printer, this)) printed_ = true;
}

// The report is laid out once, before the dialog opens; exec() returns only when it is closed, so
// the local dialog lives long enough.
void showPreview(const Report& report, QWidget* parent) {
    PreviewDialog dialog(layout(report), parent);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

} // namespace report
