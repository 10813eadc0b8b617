#include "report/Layout.h"

#include "report/Report.h"

#include <QHash>
#include <QtMath>
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>

namespace report {

// named, not anonymous: the layout engine (a friend of the report classes) holds these as members
namespace layout_detail {

constexpr qreal kEps = 0.01;            // mm
constexpr qreal kMaxPictureDpi = 200;   // pictures are kept no finer than this for their box
constexpr qreal kMinForcedCut = 10;     // mm moved on when nothing fits even an empty page

struct Placed {
    DrawItem item;           // in band coordinates: x from the left margin, y from the band's top
    qreal top = 0, bottom = 0;
    bool splittable = false; // drawn, clipped, in every page slice it crosses
    bool stretch = false;    // reaches to the bottom of the band
};

struct BandLayout {
    qreal height = 0;
    std::vector<Placed> items;
    std::vector<std::pair<qreal, qreal>> atoms;   // ranges a page break must not cut through
    bool empty() const { return items.empty() && height <= 0; }
};

QImage fitForBox(const QImage& img, const QSizeF& boxMm) {
    const QSize most(qCeil(boxMm.width() / 25.4 * kMaxPictureDpi), qCeil(boxMm.height() / 25.4 * kMaxPictureDpi));
    if (img.width() <= most.width() && img.height() <= most.height()) return img;
    return img.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// What a laid-out text depends on. Compared field by field: a key made into one string costs as much as
// laying the text out.
struct BlockKey {
    QString text;
    QFont font;
    qreal widthMm = 0;
    int align = 0;
    bool wrap = true, rich = false;
    QRgb color = 0;
    bool operator==(const BlockKey&) const = default;
};

size_t qHash(const BlockKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.font, k.widthMm, k.align, k.wrap, k.rich, k.color);
}

// A text as it goes on the page: its style (a single line set smaller to fit), its lines and its box,
// grown where the text needs it.
struct TextPlan {
    QString text;
    TextStyle style;
    std::shared_ptr<const TextBlock> block;
    QRectF box;
    qreal left = 0, right = 0;   // how far the text keeps from the box's sides
    bool grow = false;
};

// A shown element of a band: where it was designed, its text as planned, and how far a text above it that
// grew past its box moved it down.
struct Shown {
    const Element* element = nullptr;
    QRectF box;
    bool isText = false;
    qreal left = 0, right = 0;   // kept free at the box's sides for the texts beside it
    std::optional<TextPlan> text;
    qreal dy = 0;
};

bool overlapLeftToRight(const QRectF& a, const QRectF& b) {
    // a vertical line has no width, yet lies in the column it crosses
    return std::max(a.left(), b.left()) < std::min(a.right(), b.right()) + (a.width() <= 0 || b.width() <= 0 ? kEps : -kEps);
}

// Moves every element below a text that grew past its box (and overlapping it left to right) down by that
// growth, its own move included, so a grown text never runs over what was designed beneath it. A text of no
// designed height has no box to grow past: what lies below moves only as far as the text reaches into it.
void pushBelowGrown(std::vector<Shown>& shown) {
    auto bottom = [](const Shown& s) { return s.text ? s.text->box.bottom() : s.box.bottom(); };
    if (std::none_of(shown.begin(), shown.end(), [&](const Shown& s) { return bottom(s) > s.box.bottom() + kEps; })) return;
    std::vector<size_t> order(shown.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return shown[a].box.top() < shown[b].box.top(); });
    for (size_t k = 0; k < order.size(); ++k) {
        Shown& below = shown[order[k]];
        for (size_t m = 0; m < k; ++m) {
            const Shown& above = shown[order[m]];
            if (bottom(above) <= above.box.bottom() + kEps || below.box.top() < above.box.bottom() - kEps ||
                below.box.top() <= above.box.top() + kEps || !overlapLeftToRight(above.box, below.box))
                continue;
            const qreal reach = above.box.height() > 0 ? bottom(above) - above.box.bottom() : bottom(above) - below.box.top();
            below.dy = std::max(below.dy, above.dy + reach);
        }
    }
}

// Texts side by side keep this far apart however wide they are: two amount columns whose boxes touch, or a
// label and its value, never read as one. Boxes that touch, come closer or overlap each keep their half
// of it free at that side (an overlap is split where the right box begins); a side with no text beside it
// keeps its whole width.
constexpr qreal kMinGap = 1.0;   // mm

void keepApart(std::vector<Shown>& shown) {
    // a box that grows from nothing still holds its first line where it starts
    auto bottom = [](const QRectF& b) { return b.height() > 0 ? b.bottom() : b.top() + kEps * 10; };
    for (Shown& a : shown) {
        if (!a.isText) continue;
        for (Shown& b : shown) {
            if (!b.isText || b.box.left() <= a.box.left() + kEps || b.box.left() >= a.box.right() + kMinGap
                || std::min(bottom(a.box), bottom(b.box)) <= std::max(a.box.top(), b.box.top()) + kEps)
                continue;
            const qreal border = a.box.right() <= b.box.left() ? (a.box.right() + b.box.left()) / 2 : b.box.left();
            a.right = std::max(a.right, a.box.right() - (border - kMinGap / 2));
            b.left = std::max(b.left, border + kMinGap / 2 - b.box.left());
        }
    }
}

void translate(DrawItem& d, qreal dx, qreal dy) {
    d.rect.translate(dx, dy);
    d.clip.translate(dx, dy);
    d.line.translate(dx, dy);
}

} // namespace layout_detail

using namespace layout_detail;

class LayoutEngine {
public:
    explicit LayoutEngine(const Report& r);
    Document run();

private:
    // one band
    BandLayout measure(const Band& band, const Context& ctx, bool heightOnly) const;
    QRectF designedBox(const Element& e) const;
    TextPlan planText(const Shown& s, const Context& ctx) const;
    void addText(BandLayout& bl, const Element& e, const TextPlan& plan, const Context& ctx) const;
    std::shared_ptr<const TextBlock> textBlock(const QString& text, const TextStyle& style, qreal widthMm) const;
    void addElement(BandLayout& bl, const Shown& s, const Context& ctx, bool heightOnly) const;
    void addDecor(BandLayout& bl, const Element& e, const QRectF& box, const Context& ctx, bool before, bool split) const;
    QFont fontOf(const Element& e) const;
    static bool visible(const Band& band, const Context& ctx);
    static bool hasPicture(const Band& band);

    // pages
    int pageNo() const { return int(doc_.pages.size()); }
    qreal room() const { return bodyBottom_ - y_; }
    bool pageEmpty() const { return y_ <= bodyTop_ + kEps; }
    qreal freshPageRoom() const;
    void beginPage();
    void finishPage();
    void newPage();
    void putWhole(const Band& band, const Context& ctx);
    void place(const Band& band, const Context& ctx, qreal keepWithNext = 0);
    void flow(const BandLayout& bl);
    void put(const BandLayout& bl, qreal from, qreal to, qreal pageY);

    // rows
    Context context(int row, const db::Rows& rows) const;
    void walkLevel(int level, int begin, int end, const db::Rows& rows);
    void walkGroup(int level, int begin, int end);
    void detailRow(int i, const db::Rows& groupRows);
    qreal measureGroup(int level, int begin, int end);
    qreal heightOf(const Band& band, const Context& ctx) const;

    const Report& r_;
    Document doc_;
    std::vector<Band> groupFooters_;
    Band summary_;
    std::vector<QStringList> keys_;   // per group level, the key of each row
    BandLayout footer_;
    qreal y_ = 0, bodyTop_ = 0, bodyBottom_ = 0;
    int current_ = -1;                // the row page bands see
    int measuring_ = 0;
    qreal measured_ = 0;
    // A band is measured more than once before it is placed (its group kept together, the room checked):
    // the texts of the last bands are laid out once. Bounded, so a long list does not keep them all.
    mutable QHash<BlockKey, std::shared_ptr<const TextBlock>> blocks_;
    mutable std::deque<BlockKey> blockOrder_;
};

LayoutEngine::LayoutEngine(const Report& r) : r_(r), summary_(r.summary_) {
    for (const Group& g : r_.groups_) {
        groupFooters_.push_back(g.footer_);
        r_.addSumLine(groupFooters_.back(), g.sums_, g.sumLabel_);
        QStringList keys;
        keys.reserve(r_.rows_.size());
        for (const db::Row& row : r_.rows_) keys.append(g.key_(row));
        keys_.push_back(keys);
    }
    r_.addSumLine(summary_, r_.totals_, r_.totalsLabel_);
}

// ---- measuring a band ----------------------------------------------------------------------------------

QFont LayoutEngine::fontOf(const Element& e) const {
    QFont f = e.font_ ? *e.font_ : r_.font_;
    if (e.size_) f.setPointSizeF(*e.size_);
    if (e.bold_) f.setBold(*e.bold_);
    if (e.italic_) f.setItalic(*e.italic_);
    if (e.underline_) f.setUnderline(*e.underline_);
    return f;
}

bool LayoutEngine::hasPicture(const Band& band) {
    return std::any_of(band.elements_.begin(), band.elements_.end(), [](const Element& e) { return e.kind_ == Element::Kind::Picture; });
}

bool LayoutEngine::visible(const Band& band, const Context& ctx) {
    return !band.isEmpty() && (!band.visible_ || band.visible_(ctx));
}

BandLayout LayoutEngine::measure(const Band& band, const Context& ctx, bool heightOnly) const {
    BandLayout bl;
    std::vector<Shown> shown;
    shown.reserve(band.elements_.size());
    for (const Element& e : band.elements_) {
        if (e.visible_ && !e.visible_(ctx)) continue;
        Shown& s = shown.emplace_back();
        s.element = &e;
        s.box = designedBox(e);
        s.isText = e.kind_ == Element::Kind::Text;
    }
    keepApart(shown);
    for (Shown& s : shown)
        if (s.isText) s.text = planText(s, ctx);
    pushBelowGrown(shown);
    for (const Shown& s : shown) addElement(bl, s, ctx, heightOnly);
    bl.height = band.height_;
    for (const Placed& p : bl.items)
        if (!p.stretch) bl.height = std::max(bl.height, p.bottom);
    for (Placed& p : bl.items) {
        if (!p.stretch) continue;
        p.bottom = bl.height;
        p.item.rect.setBottom(bl.height);
    }
    return bl;
}

void LayoutEngine::addDecor(BandLayout& bl, const Element& e, const QRectF& box, const Context& ctx, bool before,
                            bool split) const {
    DrawItem d;
    d.rect = box;
    if (before) {
        if (!e.background_) return;
        d.color = e.background_(ctx);
        if (!d.color.isValid()) return;
        d.kind = DrawItem::Kind::Fill;
    } else {
        if (e.frame_ <= 0) return;
        d.kind = DrawItem::Kind::Frame;
        d.color = e.color_;
        d.penMm = e.frame_;
    }
    const bool stretch = box.height() <= 0;
    bl.items.push_back({d, box.top(), box.bottom(), split || stretch, stretch});
}

std::shared_ptr<const TextBlock> LayoutEngine::textBlock(const QString& text, const TextStyle& style, qreal widthMm) const {
    constexpr size_t kKept = 512;
    const BlockKey key{text, style.font, widthMm, int(style.align), style.wrap, style.rich, style.color.rgba()};
    if (const auto it = blocks_.constFind(key); it != blocks_.constEnd()) return *it;
    if (blockOrder_.size() >= kKept) {
        blocks_.remove(blockOrder_.front());
        blockOrder_.pop_front();
    }
    blockOrder_.push_back(key);
    return *blocks_.insert(key, std::make_shared<const TextBlock>(text, style, widthMm));
}

TextPlan LayoutEngine::planText(const Shown& s, const Context& ctx) const {
    const Element& e = *s.element;
    const QRectF& box = s.box;
    TextPlan p;
    p.text = e.text_(ctx);
    p.style = TextStyle{fontOf(e), e.align_, e.wrap_, e.rich_, e.color_};
    const qreal pad = e.padding_;
    p.left = std::max(pad, s.left);
    p.right = std::max(pad, s.right);
    const qreal width = box.width() - p.left - p.right;
    if (!e.wrap_ && !e.rich_ && !e.excerpt_ && !e.pageFields_)
        p.block = fitLine(p.style, width, [&](const TextStyle& style) { return textBlock(p.text, style, width); });
    else
        p.block = textBlock(p.text, p.style, width);
    const qreal th = p.block->height();
    // the first line always shows; a text needing more lines than its box holds grows
    const bool fits = e.excerpt_ || th <= box.height() - 2 * pad + kEps || p.block->lines().size() <= 1;
    p.grow = e.grow_ || box.height() <= 0 || !fits;
    p.box = box;
    if (p.grow) p.box.setHeight(std::max(box.height(), th + 2 * pad));
    return p;
}

void LayoutEngine::addText(BandLayout& bl, const Element& e, const TextPlan& plan, const Context& ctx) const {
    const QRectF& box = plan.box;
    const qreal pad = e.padding_;
    const qreal th = plan.block->height();
    const QRectF inner = box.adjusted(plan.left, pad, -plan.right, -pad);
    qreal top = inner.top();
    if (!plan.grow && th < inner.height()) {
        if (e.align_ & Qt::AlignVCenter) top += (inner.height() - th) / 2;
        else if (e.align_ & Qt::AlignBottom) top += inner.height() - th;
    }
    addDecor(bl, e, box, ctx, true, plan.grow);
    DrawItem d;
    d.kind = DrawItem::Kind::Text;
    d.text = plan.text;
    d.style = plan.style;
    d.pageFields = e.pageFields_;
    if (d.pageFields) d.pattern = plan.text;
    d.rect = QRectF(inner.left(), top, inner.width(), th);
    d.clip = inner;
    d.clipped = true;
    d.block = plan.block;
    bl.items.push_back({std::move(d), box.top(), box.bottom(), plan.grow, false});
    if (plan.grow) {
        for (const auto& [a, b] : plan.block->lines()) bl.atoms.emplace_back(top + a, top + b);
    } else {
        bl.atoms.emplace_back(box.top(), box.bottom());
    }
    addDecor(bl, e, box, ctx, false, plan.grow);
}

// heightOnly: the band is only measured; pictures and custom painting, which cannot change its height,
// are not asked for (their functions may remember what they printed).
QRectF LayoutEngine::designedBox(const Element& e) const {
    if (e.kind_ == Element::Kind::Line)
        return e.line_.isNull() ? QRectF(0, e.rect_.y(), r_.bodyWidth(), 0) : QRectF(e.line_.p1(), e.line_.p2()).normalized();
    const qreal width = e.rect_.width() > 0 ? e.rect_.width() : r_.bodyWidth() - e.rect_.x();
    return QRectF(e.rect_.x(), e.rect_.y(), width, e.rect_.height());
}

void LayoutEngine::addElement(BandLayout& bl, const Shown& s, const Context& ctx, bool heightOnly) const {
    const Element& e = *s.element;
    using K = Element::Kind;
    if (e.kind_ == K::Text) {
        TextPlan plan = *s.text;
        plan.box.translate(0, s.dy);
        return addText(bl, e, plan, ctx);
    }
    if (e.kind_ == K::Line) {
        DrawItem d;
        d.kind = DrawItem::Kind::Line;
        d.line = e.line_.isNull() ? QLineF(0, e.rect_.y(), r_.bodyWidth(), e.rect_.y()) : e.line_;
        d.line.translate(0, s.dy);
        d.color = e.color_;
        d.penMm = e.frame_;
        const qreal top = std::min(d.line.y1(), d.line.y2()), bottom = std::max(d.line.y1(), d.line.y2());
        d.rect = QRectF(0, top, 0, bottom - top);
        bl.items.push_back({d, top, bottom, false, false});
        bl.atoms.emplace_back(top, bottom);
        return;
    }
    const QRectF box = s.box.translated(0, s.dy);
    const bool stretch = box.height() <= 0;
    if (!stretch) bl.atoms.emplace_back(box.top(), box.bottom());
    addDecor(bl, e, box, ctx, true, false);
    DrawItem d;
    d.rect = box;
    d.keepAspect = e.keepAspect_;
    if (heightOnly) {
        d.kind = DrawItem::Kind::Fill;   // a stand-in that holds the place
    } else if (e.kind_ == K::Picture) {
        d.kind = DrawItem::Kind::Image;
        d.image = r_.losslessPictures_ ? e.image_(ctx) : fitForBox(e.image_(ctx), box.size());
    } else if (e.kind_ == K::PictureFile) {
        d.kind = DrawItem::Kind::ImageFile;
        d.text = e.path_(ctx);
    } else if (e.kind_ == K::Custom) {
        d.kind = DrawItem::Kind::Custom;
        d.paint = [fn = e.paint_, ctx](QPainter& p, const QRectF& r) { fn(p, r, ctx); };
    }
    if (e.kind_ != K::Box) bl.items.push_back({d, box.top(), box.bottom(), stretch, stretch});
    addDecor(bl, e, box, ctx, false, false);
}

qreal LayoutEngine::heightOf(const Band& band, const Context& ctx) const {
    return visible(band, ctx) ? measure(band, ctx, true).height : 0;
}

// ---- pages ---------------------------------------------------------------------------------------------

Context LayoutEngine::context(int row, const db::Rows& rows) const {
    Context c;
    if (row >= 0 && row < r_.rows_.size()) static_cast<db::Row&>(c) = r_.rows_[row];
    c.page = std::max(pageNo(), 1);
    c.rows = rows;
    return c;
}

qreal LayoutEngine::freshPageRoom() const {
    Context c = context(current_, r_.rows_);
    c.page = pageNo() + 1;
    return doc_.paperMm.height() - r_.margins_.top() - r_.margins_.bottom() - heightOf(r_.pageFooter_, c)
        - heightOf(r_.pageHeader_, c) - heightOf(r_.columnHeader_, c);
}

void LayoutEngine::beginPage() {
    doc_.pages.emplace_back();
    if (r_.onNewPage_) r_.onNewPage_(pageNo());
    y_ = r_.margins_.top();
    const Context c = context(current_, r_.rows_);
    footer_ = BandLayout{};
    if (visible(r_.pageFooter_, c)) {
        if (r_.pageFooter_.beforePrint_) r_.pageFooter_.beforePrint_(c);
        footer_ = measure(r_.pageFooter_, c, false);
    }
    bodyBottom_ = doc_.paperMm.height() - r_.margins_.bottom() - footer_.height;
    // The title opens page 1 whole, above the page header; it is not broken.
    if (pageNo() == 1) putWhole(r_.title_, context(0, r_.rows_));
    putWhole(r_.pageHeader_, c);
    putWhole(r_.columnHeader_, c);
    bodyTop_ = y_;
}

void LayoutEngine::finishPage() {
    if (!footer_.empty()) put(footer_, 0, footer_.height, bodyBottom_);
}

void LayoutEngine::newPage() {
    finishPage();
    beginPage();
}

void LayoutEngine::putWhole(const Band& band, const Context& ctx) {
    if (!visible(band, ctx)) return;
    if (band.beforePrint_) band.beforePrint_(ctx);
    const BandLayout bl = measure(band, ctx, false);
    put(bl, 0, bl.height, y_);
    y_ += bl.height;
}

void LayoutEngine::place(const Band& band, const Context& ctx, qreal keepWithNext) {
    if (!visible(band, ctx)) return;
    if (measuring_) {
        measured_ += measure(band, ctx, true).height;
        return;
    }
    // Laid out once where measuring asks the band nothing printing would not: no picture is read and no
    // handler runs before its values are asked. A page begun meanwhile lays it out again for that page.
    std::optional<BandLayout> laid;
    if (!band.beforePrint_ && !hasPicture(band)) laid = measure(band, ctx, false);
    const qreal need = (laid ? laid->height : heightOf(band, ctx)) + keepWithNext;
    if (need > room() + kEps && !pageEmpty() && (band.keepTogether_ || keepWithNext > 0)
        && need <= freshPageRoom() + kEps)
        newPage();
    Context onPage = ctx;
    onPage.page = pageNo();
    if (band.beforePrint_) band.beforePrint_(onPage);
    flow(laid && onPage.page == ctx.page ? *laid : measure(band, onPage, false));
}

namespace {

// The lowest place at or above `limit` (and below `from`) where no atom is cut through.
qreal safeCut(const BandLayout& bl, qreal from, qreal limit) {
    qreal cut = limit;
    for (bool moved = true; moved;) {
        moved = false;
        for (const auto& [top, bottom] : bl.atoms) {
            if (top > from + kEps && top < cut - kEps && bottom > cut + kEps) {
                cut = top;
                moved = true;
            }
        }
    }
    return cut;
}

bool holdsAtom(const BandLayout& bl, qreal from, qreal to) {
    if (bl.atoms.empty()) return to > from + kEps;
    for (const auto& [top, bottom] : bl.atoms)
        if (top >= from - kEps && bottom <= to + kEps) return true;
    return false;
}

} // namespace

// Puts the band on the page and, where it does not fit, the rest on the following pages.
void LayoutEngine::flow(const BandLayout& bl) {
    qreal from = 0;
    for (;;) {
        if (bl.height - from <= room() + kEps) {
            put(bl, from, bl.height, y_);
            y_ += bl.height - from;
            return;
        }
        qreal cut = safeCut(bl, from, from + room());
        if (cut <= from + kEps || !holdsAtom(bl, from, cut)) {
            if (!pageEmpty()) {
                newPage();
                continue;
            }
            cut = from + std::max(room(), kMinForcedCut);
        }
        put(bl, from, cut, y_);
        from = cut;
        newPage();
    }
}

// Puts the slice [from, to) of a band at pageY of the current page.
void LayoutEngine::put(const BandLayout& bl, qreal from, qreal to, qreal pageY) {
    Page& page = doc_.pages.back();
    const bool last = to >= bl.height - kEps;
    const QRectF slice(-1000, pageY, 3000, to - from);
    for (const Placed& p : bl.items) {
        DrawItem d = p.item;
        if (p.splittable) {
            if (p.top >= to - kEps || p.bottom <= from + kEps) continue;
        } else {
            const bool starts = p.top >= from - kEps && (p.top < to - kEps || (last && p.top <= to + kEps));
            if (!starts) continue;
        }
        translate(d, r_.margins_.left(), pageY - from);
        if (p.splittable || p.bottom > to + kEps) {
            d.clip = (d.clipped ? d.clip : d.rect) & slice;
            d.clipped = true;
            if (d.clip.isEmpty()) continue;
        }
        page.items.push_back(std::move(d));
    }
}

// ---- rows ----------------------------------------------------------------------------------------------

void LayoutEngine::walkLevel(int level, int begin, int end, const db::Rows& rows) {
    if (level == int(keys_.size())) {
        for (int i = begin; i < end; ++i) detailRow(i, rows);
        return;
    }
    const QStringList& keys = keys_[level];
    for (int b = begin; b < end;) {
        int e = b + 1;
        while (e < end && keys[e] == keys[b]) ++e;
        walkGroup(level, b, e);
        b = e;
    }
}

void LayoutEngine::walkGroup(int level, int begin, int end) {
    const Group& g = r_.groups_[level];
    const db::Rows rows = r_.rows_.mid(begin, end - begin);
    current_ = begin;
    qreal keep = 0;
    if (!measuring_) {
        if (g.newPage_ && !pageEmpty()) {
            newPage();
        } else if (g.keepTogether_ && !pageEmpty()) {
            const qreal h = measureGroup(level, begin, end);
            if (h > room() + kEps && h <= freshPageRoom() + kEps) newPage();
        }
        // a group header never stays alone at the bottom of a page
        keep = heightOf(r_.detail_, context(begin, rows));
    }
    place(g.header_, context(begin, rows), keep);
    walkLevel(level + 1, begin, end, rows);
    current_ = end - 1;
    place(groupFooters_[level], context(end - 1, rows));
}

qreal LayoutEngine::measureGroup(int level, int begin, int end) {
    const int current = current_;
    ++measuring_;
    measured_ = 0;
    walkGroup(level, begin, end);
    --measuring_;
    current_ = current;
    return measured_;
}

void LayoutEngine::detailRow(int i, const db::Rows& groupRows) {
    current_ = i;
    const Context c = context(i, groupRows);
    place(r_.detail_, c);
    for (const SubReport& s : r_.subReports_) {
        if (!s.rows_) {
            place(s.header_, c);
            place(s.detail_, c);
            place(s.footer_, c);
            continue;
        }
        const db::Rows children = s.rows_(r_.rows_[i]);
        if (children.isEmpty()) continue;
        Context parent = c;
        parent.rows = children;
        Context child = parent;
        static_cast<db::Row&>(child) = children.first();
        place(s.header_, parent, measuring_ ? 0 : heightOf(s.detail_, child));
        for (const db::Row& row : children) {
            static_cast<db::Row&>(child) = row;
            child.page = pageNo();
            place(s.detail_, child);
        }
        parent.page = pageNo();
        place(s.footer_, parent);
    }
}

Document LayoutEngine::run() {
    doc_.title = r_.title_text_;
    doc_.author = r_.author_;
    doc_.losslessImages = r_.losslessPictures_;
    doc_.pageSize = r_.pageSize();
    doc_.orientation = r_.orientation_;
    doc_.paperMm = r_.paperMm();
    beginPage();
    const int n = int(r_.rows_.size());
    walkLevel(0, 0, n, r_.rows_);
    current_ = n - 1;
    place(summary_, context(n - 1, r_.rows_));
    finishPage();

    for (int i = 0; i < pageNo(); ++i)
        for (DrawItem& d : doc_.pages[i].items)
            if (d.pageFields) d.text = pageFieldText(d.pattern, i, pageNo());
    return std::move(doc_);
}

Document layout(const Report& report) { return LayoutEngine(report).run(); }

QString pageFieldText(const QString& pattern, int index, int count) {
    QString t = pattern;
    t.replace(QLatin1String("{page}"), QString::number(index + 1));
    t.replace(QLatin1String("{pages}"), QString::number(count));
    return t;
}

void append(Document& doc, const Document& more) {
    for (const Page& p : more.pages) doc.pages.push_back(p);
    const int n = doc.pageCount();
    for (int i = 0; i < n; ++i)
        for (DrawItem& d : doc.pages[size_t(i)].items)
            if (d.pageFields) d.text = pageFieldText(d.pattern, i, n);
}

} // namespace report
