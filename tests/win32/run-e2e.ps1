# Runs the end-to-end driver against a qorvel.exe on this Windows desktop, as
# tests/win32/run-e2e.sh does under Wine, with the system's own code page (the driver checks
# it is the one it is told). Exits with the driver's code; its closing line is
# "N passed, N failed". The Windows CI workflow runs it.
#   pwsh tests/win32/run-e2e.ps1 DRIVER PROGRAM CAPTURE-FOLDER
param(
    [Parameter(Mandatory)] [string] $Driver,
    [Parameter(Mandatory)] [string] $Program,
    [Parameter(Mandatory)] [string] $Captures
)
$ErrorActionPreference = 'Stop'
$codePage = (Get-ItemProperty 'HKLM:\SYSTEM\CurrentControlSet\Control\Nls\CodePage').ACP
New-Item -ItemType Directory -Force -Path $Captures | Out-Null
$programPath = (Resolve-Path $Program).Path
Write-Output "== $programPath (code page $codePage)"
& (Resolve-Path $Driver).Path $programPath (Resolve-Path $Captures).Path $codePage
exit $LASTEXITCODE
