// The cabinet response table, included byte for byte from the generated file by the
// assembler (see CMakeLists.txt): compiling it costs nothing however large the table.
// The symbols are hidden so that a plug-in binary does not export them.

#ifndef LURIO_CABINET_TABLE_FILE
 #error "LURIO_CABINET_TABLE_FILE must name the generated table"
#endif

__asm__(".section .rodata.lurio_cabinet_ir_table,\"a\",@progbits\n"
        ".balign 64\n"
        ".globl lurio_cabinet_ir_table_begin\n"
        ".hidden lurio_cabinet_ir_table_begin\n"
        ".type lurio_cabinet_ir_table_begin, @object\n"
        "lurio_cabinet_ir_table_begin:\n"
        ".incbin \"" LURIO_CABINET_TABLE_FILE "\"\n"
        ".globl lurio_cabinet_ir_table_end\n"
        ".hidden lurio_cabinet_ir_table_end\n"
        "lurio_cabinet_ir_table_end:\n"
        ".previous\n");
