// Win32-style list-view messages on the native handle of a list box
// (QueryGadget(list, 1)). Records and constants keep their Win32 names, field
// order and widths; pointers are native pointers.
#pragma once

#include <cstdint>

using HWND = void*;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct LVCOLUMN {
  int32_t mask = 0;
  int32_t fmt = 0;
  int32_t cx = 0;
  char* pszText = nullptr;
  int32_t cchTextMax = 0;
  int32_t iSubItem = 0;
};

struct LVITEM {
  int32_t mask = 0;
  int32_t iItem = 0;
  int32_t iSubItem = 0;
  int32_t iState = 0;
  int32_t stateMask = 0;
  char* pszText = nullptr;
  int32_t cchTextMax = 0;
  int32_t iImage = 0;
  void* lParam = nullptr;
  int32_t iIndent = 0;
  int32_t iGroupId = 0;
  int32_t cColumns = 0;
  int32_t puColumns = 0;
};

inline constexpr int32_t GWL_STYLE = -16;
inline constexpr int32_t LVS_REPORT = 0x0001;
inline constexpr int32_t LVS_SINGLESEL = 0x0004;
inline constexpr int32_t LVS_SHOWSELALWAYS = 0x0008;
inline constexpr int32_t LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr int32_t LVCF_FMT = 1;
inline constexpr int32_t LVCF_WIDTH = 2;
inline constexpr int32_t LVCF_TEXT = 4;
inline constexpr int32_t LVIF_TEXT = 1;
inline constexpr int32_t LVS_EX_GRIDLINES = 1;
inline constexpr int32_t LVS_EX_FULLROWSELECT = 32;
inline constexpr int32_t LVS_EX_INFOTIP = 1024;
inline constexpr UINT LVM_GETITEMA = 4101;
inline constexpr UINT LVM_SETITEMA = 4102;
inline constexpr UINT LVM_SETCOLUMNA = 4122;
inline constexpr UINT LVM_INSERTCOLUMNA = 4123;
inline constexpr UINT LVM_SETLISTBOXEXSTYLE = 4150;  // LVM_SETEXTENDEDLISTVIEWSTYLE
inline constexpr UINT LVM_GETLISTBOXEXSTYLE = 4151;  // LVM_GETEXTENDEDLISTVIEWSTYLE
inline constexpr UINT LVM_GETCOLUMNWIDTH = 4125;
inline constexpr UINT LVM_GETITEMCOUNT = 4100;

// Returns the message's result: for the set and insert messages nonzero on
// success (the new column's index for LVM_INSERTCOLUMNA, -1 on failure).
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int32_t GetWindowLongA(HWND window, int32_t index);
int32_t SetWindowLongA(HWND window, int32_t index, int32_t value);
