# Sourced, after tests/lib.sh, by the scripts that run the Windows program under Wine: Wine's
# settings for a run, and the fresh prefixes it runs in. Every Wine call of a run names its
# prefix through WINEPREFIX; the caller also gives Wine a home of the run's own (private_home),
# so that nothing lands in the caller's.
#   make_prefix PREFIX      creates PREFIX as the tests need it and waits for its wineserver
#   copy_prefix FROM TO     a fresh copy TO of a prefix made by make_prefix
#   stop_prefixes           ends the wineserver of every prefix made or copied; for the EXIT trap

export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# The face the Windows default faces are mapped to: the Linux program's own (fonts-arphic-uming).
wine_chinese_font=/usr/share/fonts/truetype/arphic/uming.ttc
wine_chinese_face="AR PL UMing CN"

wine_prefixes=()

make_prefix() {
  local prefix=$1 face
  wine_prefixes+=("$prefix")
  WINEPREFIX="$prefix" LC_ALL=C.UTF-8 wineboot -i >/dev/null 2>&1 || fail "wineboot failed for $prefix"
  # Wine draws the frame itself (no window manager here) and hides windows without delay; a
  # crash ends the program at once instead of opening a dialog.
  WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  # Wine's own fonts are not found unless they are in the prefix.
  if [ -d /usr/share/wine/fonts ]; then cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"; fi
  # A Chinese Windows draws GBK text with no face name in its default face, whose line at a
  # 14-pixel character height is 14 pixels. Wine would take a face with a 20-pixel line under
  # zh_CN and one without Chinese under 1252; in both code pages the faces it falls back on
  # (Arial for no face name, SimSun/宋体 for Chinese) are made a packaged face of those
  # metrics, the one the Linux program uses.
  [ -f "$wine_chinese_font" ] || fail "$wine_chinese_font is missing: run scripts/install-deps test"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in Arial SimSun 宋体 NSimSun 新宋体; do printf '"%s"="%s"\r\n' "$face" "$wine_chinese_face"; done
  } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$prefix/faces.reg"
  WINEPREFIX="$prefix" wine regedit /S "$(WINEPREFIX="$prefix" winepath -w "$prefix/faces.reg")" >/dev/null 2>&1
  # A Western Windows links a Chinese face to its interface faces, so Chinese captions draw
  # whatever the code page; Wine does so only under a Chinese locale unless told.
  for face in "Liberation Sans" Tahoma Arial "Microsoft Sans Serif"; do
    WINEPREFIX="$prefix" wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v "$face" /t REG_MULTI_SZ /d "${wine_chinese_font##*/},$wine_chinese_face" /f >/dev/null 2>&1
  done
  WINEPREFIX="$prefix" wineserver -w
}

copy_prefix() {
  rm -rf "$2"
  cp -a "$1" "$2"
  wine_prefixes+=("$2")
}

stop_prefixes() {
  local prefix
  for prefix in "${wine_prefixes[@]}"; do WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; done
}
