// Span kernels written once over a vector width. The including file opens an
// anonymous namespace inside Engine::RasterDetail and defines before this:
//   struct Vec { using R; static constexpr int N; Splat, Zero, AllZero,
//                AlphaZero, AlphaWeight, Mul, Lerp, Blend, LoadU, StoreU,
//                Store; struct Tint; };
//   template <Tap M> struct Source { Source(sampler, s, t, ds, dt); R Next(); void Skip(); };
// (the sprite kernel takes another source type where the includer asks).
// Every lane follows the per-pixel kernel's arithmetic exactly.

using R = Vec::R;
constexpr int N = Vec::N;

// Blends the colours a shade produces over a span, N pixels at a time.
// partialTail: the last lanes blend as one masked group where Vec can
// (the same pixels as blending them one by one, as otherwise).
template <class Shade>
inline void RunSpan(uint32_t* dst, int n, Shade& shade, bool partialTail) {
    int i = 0;
    for (; i + N <= n; i += N) {
        R c = shade.Next();
        if (Vec::AllZero(c)) continue;
        Vec::StoreU(dst + i, Vec::Blend(Vec::LoadU(dst + i), c));
    }
    if (i < n) {
        // The last lanes read clamped or wrapped texels past the span; only n are kept.
        if constexpr (Vec::HAS_PARTIAL) {
            if (partialTail) {
                const R c = shade.Next();
                if (!Vec::AllZero(c)) Vec::BlendPartial(dst + i, n - i, c);
                return;
            }
        }
        alignas(32) uint32_t c[N];
        Vec::Store(c, shade.Next());
        for (int k = 0; i + k < n; ++k) BlendOver(dst[i + k], c[k]);
    }
}

void SolidKernel(const PreparedItem& p, uint32_t* row, const SpanStart& span) {
    struct Shade {
        R c;
        [[gnu::always_inline]] R Next() const { return c; }
    } shade{Vec::Splat(p.solid)};
    RunSpan(row + span.x0, span.x1 - span.x0, shade, p.partialTail);
}

template <Tap M1, bool Tinted, class Src = Source<M1>>
void DefaultKernel(const PreparedItem& p, uint32_t* row, const SpanStart& span) {
    struct Shade {
        Src src;
        Vec::Tint tint;
        [[gnu::always_inline]] R Next() {
            R c = src.Next();
            if constexpr (Tinted) c = tint(c);
            return c;
        }
    } shade{Src(p.s1, span.s, span.t, span.ds, span.dt), Vec::Tint(p.tint)};
    RunSpan(row + span.x0, span.x1 - span.x0, shade, p.partialTail);
}

// Colour (white without a texture) weighted by the mask's alpha.
template <Tap M1, Tap M2>
void RevealKernel(const PreparedItem& p, uint32_t* row, const SpanStart& span) {
    struct Shade {
        Source<M1> src;
        Source<M2> mask;
        Vec::Tint tint;
        [[gnu::always_inline]] R Next() {
            R m = mask.Next();
            if (Vec::AlphaZero(m)) {
                if constexpr (M1 != Tap::None) src.Skip();
                return Vec::Zero();
            }
            R c;
            if constexpr (M1 == Tap::None)
                c = Vec::Splat(0xFFFFFFFFu);
            else
                c = src.Next();
            return tint(Vec::Mul(c, Vec::AlphaWeight(m)));
        }
    } shade{Source<M1>(p.s1, span.s, span.t, span.ds, span.dt),
            Source<M2>(p.s2, span.s2, span.t2, span.ds2, span.dt2), Vec::Tint(p.tint)};
    RunSpan(row + span.x0, span.x1 - span.x0, shade, p.partialTail);
}

// Lerp of the two textures (transparent where one is missing).
template <Tap M1, Tap M2>
void MorphKernel(const PreparedItem& p, uint32_t* row, const SpanStart& span) {
    struct Shade {
        Source<M1> from;
        Source<M2> to;
        Vec::Tint tint;
        R k;
        [[gnu::always_inline]] R Next() {
            R a = Vec::Zero(), b = Vec::Zero();
            if constexpr (M1 != Tap::None) a = from.Next();
            if constexpr (M2 != Tap::None) b = to.Next();
            return tint(Vec::Lerp(a, b, k));
        }
    } shade{Source<M1>(p.s1, span.s, span.t, span.ds, span.dt),
            Source<M2>(p.s2, span.s2, span.t2, span.ds2, span.dt2), Vec::Tint(p.tint),
            Vec::Splat(p.morphK | (p.morphK << 16))};
    RunSpan(row + span.x0, span.x1 - span.x0, shade, p.partialTail);
}

template <class F>
SpanKernel WithTap(Tap t, F&& f) {
    switch (t) {
    case Tap::None: return f(std::integral_constant<Tap, Tap::None>{});
    case Tap::PointClamp: return f(std::integral_constant<Tap, Tap::PointClamp>{});
    case Tap::PointRepeat: return f(std::integral_constant<Tap, Tap::PointRepeat>{});
    case Tap::LinearClamp: return f(std::integral_constant<Tap, Tap::LinearClamp>{});
    case Tap::LinearRepeat: return f(std::integral_constant<Tap, Tap::LinearRepeat>{});
    }
    return nullptr;
}

SpanKernel ChooseSpanKernel(const PreparedItem& p) {
    if (!p.hasTex1 && !p.hasTex2) return &SolidKernel;
    const Tap t1 = TapOf(p.s1, p.hasTex1), t2 = TapOf(p.s2, p.hasTex2);
    switch (p.item->shader) {
    case BlendShader::Default:
        if (!p.hasTex1) return &SolidKernel;
        return WithTap(t1, [&](auto a) -> SpanKernel {
            constexpr Tap A = decltype(a)::value;
            if constexpr (A == Tap::None) {
                return &SolidKernel;
            } else {
                return p.whiteTint ? &DefaultKernel<A, false> : &DefaultKernel<A, true>;
            }
        });
    case BlendShader::Reveal:
        if (!p.hasTex2) return nullptr;  // no mask: nothing shows
        return WithTap(t1, [&](auto a) {
            return WithTap(t2, [&](auto b) -> SpanKernel {
                constexpr Tap B = decltype(b)::value;
                if constexpr (B == Tap::None) return nullptr;
                else return &RevealKernel<decltype(a)::value, B>;
            });
        });
    case BlendShader::Morph:
        return WithTap(t1, [&](auto a) {
            return WithTap(t2, [&](auto b) -> SpanKernel {
                return &MorphKernel<decltype(a)::value, decltype(b)::value>;
            });
        });
    }
    return &DrawSpanReference;
}
