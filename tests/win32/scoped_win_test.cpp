#include "platform/win32/scoped_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <utility>

namespace platform::win32 {

namespace {

bool kernelHandleAlive(HANDLE h) {
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != 0;
}

bool gdiObjectAlive(HGDIOBJ object) {
    return GetObjectType(object) != 0;
}

// The handle goes with the move: the moved-from owner releases nothing, and an owner given
// another's handle releases its own first.
template <typename Owner>
void expectOwnershipMoves(const std::function<typename Owner::Handle()>& create,
                          const std::function<bool(typename Owner::Handle)>& alive) {
    const auto first = create();
    const auto second = create();
    {
        Owner a(first);
        {
            Owner b(std::move(a));
            EXPECT_FALSE(a);
            EXPECT_EQ(b.get(), first);
            Owner c(second);
            c = std::move(b);
            EXPECT_FALSE(alive(second)) << "the replaced handle is released";
            EXPECT_TRUE(alive(first));
            a = std::move(c);
        }
        EXPECT_TRUE(alive(first)) << "moved-from owners released it";
    }
    EXPECT_FALSE(alive(first));
}

TEST(ScopedWin, OwnershipGoesWithTheMove) {
    {
        SCOPED_TRACE("kernel handle");
        expectOwnershipMoves<ScopedHandle>(
            [] { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }, kernelHandleAlive);
    }
    {
        SCOPED_TRACE("GDI object");
        expectOwnershipMoves<ScopedGdiObj<HBRUSH>>(
            [] { return CreateSolidBrush(RGB(1, 2, 3)); },
            [](HBRUSH brush) { return gdiObjectAlive(brush); });
    }
}

// A pen still selected into a device context cannot be deleted; the scope puts the old one
// back first.
TEST(ScopedWin, SelectionPutsThePreviousObjectBack) {
    const ScopedCreatedDc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_PEN);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    {
        const ScopedGdiObj<HPEN> owned(pen);
        const ScopedSelectObject selected(dc.get(), owned.get());
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), pen);
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_PEN), original);
    EXPECT_FALSE(gdiObjectAlive(pen));
}

} // namespace

} // namespace platform::win32
