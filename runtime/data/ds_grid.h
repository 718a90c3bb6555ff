// CDS_Grid: width x height script values, stored row after row; cell (x, y) is x + y * width.
#pragma once
#include <cstdint>

#include "script/value.h"

enum DsGridOp : int32_t { DS_GRID_SET = 1, DS_GRID_ADD = 2, DS_GRID_MULTIPLY = 3 };

// Cells an area covers, clipped to the grid; empty when x0 > x1 or y0 > y1.
struct DsGridArea {
    int32_t x0, y0, x1, y1;
    bool disk;
    double xm, ym, r2;
    bool Contains(int32_t x, int32_t y) const {
        if (!disk) return true;
        double dx = x - xm, dy = y - ym;
        return dx * dx + dy * dy <= r2;
    }
};

class CDS_Grid {
public:
    CDS_Grid() = default;
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    // Frees every cell and makes width x height cells of real 0; false (grid unchanged) when the
    // size is negative or too large to hold.
    bool SetSize(int32_t width, int32_t height);
    void Free() { SetSize(0, 0); }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    bool Inside(int32_t x, int32_t y) const {
        return (uint32_t)x < (uint32_t)m_width && (uint32_t)y < (uint32_t)m_height;
    }
    // No bounds test: callers test.
    RValue* Cell(int32_t x, int32_t y) { return &m_cells[x + (int64_t)y * m_width]; }
    const RValue* Cell(int32_t x, int32_t y) const { return &m_cells[x + (int64_t)y * m_width]; }
    void SetCell(int32_t x, int32_t y, const RValue* value);

    static void ApplyOp(int32_t op, RValue* cell, const RValue* value);
    void ApplyAt(int32_t op, int32_t x, int32_t y, const RValue* value);
    void ApplyArea(int32_t op, const DsGridArea& area, const RValue* value);
    void ApplyGridRegion(int32_t op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t xpos, int32_t ypos);
    void Clear(const RValue* value);
    bool Resize(int32_t width, int32_t height);
    void Assign(const CDS_Grid* source);

    DsGridArea Region(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    DsGridArea Disk(double xm, double ym, double r) const;
    // max/min: copy of the first greatest (least) cell, undefined for no cell; mixed is set when a
    // string met a non-string on the way.
    void GetMax(const DsGridArea& area, RValue* out, bool* mixed) const;
    void GetMin(const DsGridArea& area, RValue* out, bool* mixed) const;
    // Region sum reads every cell as a real (raising for cells that are not numbers).
    double GetSum(const DsGridArea& area) const;
    // Disk sum adds only cells that are exactly reals.
    double GetRealSum(const DsGridArea& area) const;
    double GetMean(const DsGridArea& area) const;
    // The first cell equal to the value in visiting order.
    bool ValueExists(const DsGridArea& area, const RValue* value, int32_t* x, int32_t* y) const;

    void Shuffle();
    // sign +1 ascending, -1 descending; a column outside the grid does nothing.
    void Sort(int32_t column, int32_t sign);

    char* WriteToString() const;
    bool ReadFromString(const char* text, bool legacy);
    void Swap(CDS_Grid& other);

private:
    RValue* m_cells = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
