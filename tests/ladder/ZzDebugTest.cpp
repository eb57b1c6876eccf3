/*
 * Decodes the image file named by the REPRO environment variable, encodes it, then decodes and
 * encodes that result again, printing both encodings to compare by eye; nothing is asserted, and
 * without REPRO the test skips.
 */
#include "ladder/CLadderProgram.h"
#include "ladder/CProgramChecks.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>
using namespace korveld::ladder;
// The buffer starts at the maximum size and shrinks to the encoded length; a negative length gives
// an empty vector.
static std::vector<uint8_t> Enc(CLadderProgram& p){ (void)CProgramChecks::ResolveForBuild(p, AddressMap{}); std::vector<uint8_t> b(p.GetMaxImageSize()); LadderPosition f; int n=p.EncodeImage(b,f); if(n<0) return {}; b.resize(n); return b;}
// Words join low byte first, so bytes 34 12 print as 1234.
static void Dump(const char* tag, const std::vector<uint8_t>& b){ printf("%s:", tag); for(size_t i=5376;i+1<b.size();i+=2) printf(" %04X", b[i]|b[i+1]<<8); printf("\n"); for (size_t i=0;i<5376;i++) if (b[i]!=0 && !(i>=2048&&i<2080) && !(i>=4432&&i<4560)) printf("  hdr[%zu]=%02X\n", i, b[i]); for (size_t i=4432;i<4560;i++) if (b[i]!=0xFF) printf("  xy[%zu]=%02X\n", i-4432, b[i]);}
TEST(ZzDebug, Repro){
  const char* f = getenv("REPRO"); if(!f) GTEST_SKIP();
  std::ifstream in(f, std::ios::binary); std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), {});
  for (int mode=0; mode<2; ++mode){
    // Mode 1 puts 5376 zero bytes in front, for input lacking that leading part.
    std::vector<uint8_t> img; if(mode==1){ img.assign(5376,0);} img.insert(img.end(), d.begin(), d.end());
    CLadderProgram p; int st=p.DecodeImage(img); printf("mode %d status %d circuits %d\n", mode, st, p.GetCircuitCount());
    if(st!=1) continue; auto once=Enc(p); if(once.empty()){printf("no encode\n"); continue;}
    Dump("once", once); CLadderProgram q; printf("st2 %d\n", q.DecodeImage(once)); auto twice=Enc(q); Dump("twice", twice);
  }
}
