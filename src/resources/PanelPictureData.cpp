// The panel pictures, included byte for byte from the generated pack by the
// assembler (see CMakeLists.txt). The symbols are hidden so that a plug-in binary
// does not export them.

#ifndef LURIO_PANEL_PICTURE_PACK
 #error "LURIO_PANEL_PICTURE_PACK must name the generated picture pack"
#endif

__asm__(".section .rodata.lurio_panel_pictures,\"a\",@progbits\n"
        ".balign 16\n"
        ".globl lurio_panel_pictures_begin\n"
        ".hidden lurio_panel_pictures_begin\n"
        ".type lurio_panel_pictures_begin, @object\n"
        "lurio_panel_pictures_begin:\n"
        ".incbin \"" LURIO_PANEL_PICTURE_PACK "\"\n"
        ".globl lurio_panel_pictures_end\n"
        ".hidden lurio_panel_pictures_end\n"
        "lurio_panel_pictures_end:\n"
        ".previous\n");
