#include "platform/bass.h"

// Placeholder until the music back-end lands: no music, positions and levels of an invalid handle.
BOOL BASS_Init(int, DWORD, DWORD, HWND, const void*) {
    return TRUE;
}
HSTREAM BASS_StreamCreateFile(BOOL, const void*, DWORD, DWORD, DWORD) {
    return 0;
}
BOOL BASS_Start() {
    return TRUE;
}
BOOL BASS_StreamPlay(HSTREAM, BOOL, DWORD) {
    return FALSE;
}
QWORD BASS_ChannelGetPosition(DWORD) {
    return BASS_POSITION_ERROR;
}
DWORD BASS_ChannelGetLevel(DWORD) {
    return BASS_ERROR_VALUE;
}
