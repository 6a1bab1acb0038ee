#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace assetgen {

std::uint32_t serialFor(const std::string& name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return h & 0x7fffffffu;
}

namespace {
void appendPage(Bytes& out, const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
}
}  // namespace

Bytes encodeOgg(const std::vector<float>& samples, const OggOptions& o) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, o.channels, o.rate, o.quality) != 0) {
        std::fprintf(stderr, "assetgen: vorbis_encode_init_vbr failed\n");
        std::abort();
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const auto& [k, v] : o.comments) {
        vorbis_comment_add_tag(&vc, k.c_str(), v.c_str());
    }
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(o.serial));

    Bytes out;
    ogg_packet header;
    ogg_packet headerComm;
    ogg_packet headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) {
        appendPage(out, og);
    }

    const std::size_t frames = samples.size() / static_cast<std::size_t>(o.channels);
    const std::size_t chunk = 4096;
    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        const std::size_t n = std::min(chunk, frames - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) {
                for (int c = 0; c < o.channels; ++c) {
                    buffer[c][i] = samples[(pos + i) * static_cast<std::size_t>(o.channels) +
                                           static_cast<std::size_t>(c)];
                }
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    appendPage(out, og);
                    if (ogg_page_eos(&og) != 0) {
                        eos = true;
                    }
                }
            }
        }
        if (n == 0 && !eos) {
            // Flush whatever the stream still holds.
            while (ogg_stream_flush(&os, &og) != 0) {
                appendPage(out, og);
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace assetgen
